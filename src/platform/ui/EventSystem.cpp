#include "platform/ui/EventSystem.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Widget.hpp"

namespace platform {

namespace {

// A widget whose picture is switched off cannot be pressed: two buttons can
// share a place and take turns by switching their Images.
bool hidden(const GameObject& o) {
  const auto* image = o.getComponent<Image>();
  return image && !image->enabled();
}

}  // namespace

Widget* EventSystem::widgetAt(Vec2 windowPixels) const {
  const Vec2 p = engine_.canvas().windowToCanvas(windowPixels);
  Widget* best = nullptr;
  engine_.forEachObject([&](GameObject& o) {
    if (o.destroyPending() || !o.activeInHierarchy()) return;
    if (hidden(o)) return;
    for (const auto& c : o.components()) {
      auto* w = componentAs<Widget>(c.get());
      if (!w || !w->enabled() || !w->interactable || !w->contains(p)) continue;
      if (!best || w->order >= best->order) best = w;
    }
  });
  return best;
}

bool EventSystem::pointerOverWidget(int fingerId) const {
  for (const Touch& t : engine_.input().touches())
    if (t.fingerId == fingerId) return widgetAt(t.position) != nullptr;
  return false;
}

void EventSystem::process() {
  Input& in = engine_.input();
  if (in.touchCount() == 0) return;
  const Touch t = in.touch(0);
  if (t.phase == TouchPhase::Began) {
    Widget* w = widgetAt(t.position);
    if (w) {
      selected_ = w->gameObject().handleOf(w);
      pressed_ = selected_;
      // A press on a widget is the widget's: it does not move the pointer.
      in.claimTouch(t.fingerId);
    } else {
      selected_.reset();
      pressed_.reset();
    }
  } else if (t.phase == TouchPhase::Ended) {
    Widget* down = pressed_.get();
    pressed_.reset();
    if (down && widgetAt(t.position) == down)
      if (auto* b = down->gameObject().getComponent<Button>(); b && b->enabled()) b->click();
  }
}

}  // namespace platform
