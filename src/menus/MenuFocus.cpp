#include "menus/MenuFocus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "display/ReferenceCanvas.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Widget.hpp"

namespace game {
namespace {

// Buttons more than this many draw orders below the topmost one are under a
// panel.
constexpr int kLayerDepth = 20;

// Sorted by draw order, topmost first.
std::vector<platform::Widget*> buttonsOnTop(platform::Engine& engine) {
  std::vector<platform::Widget*> all;
  int top = std::numeric_limits<int>::min();
  engine.forEachObject([&](platform::GameObject& o) {
    auto* w = o.getComponent<platform::Widget>();
    if (!w || !w->interactable || !w->enabled() || !o.activeInHierarchy() || o.destroyPending())
      return;
    auto* b = o.getComponent<platform::Button>();
    if (!b || !b->enabled()) return;
    // A button whose picture is switched off is not there to press.
    if (auto* image = o.getComponent<platform::Image>(); image && !image->enabled()) return;
    all.push_back(w);
    top = std::max(top, w->order);
  });
  std::erase_if(all, [top](const platform::Widget* w) { return w->order < top - kLayerDepth; });
  std::stable_sort(
      all.begin(), all.end(),
      [](const platform::Widget* a, const platform::Widget* b) { return a->order > b->order; });
  return all;
}

}  // namespace

void MenuFocus::start() {
  ring_ = &engine().createObject("focusRing");
  auto& w = ring_->addComponent<platform::Widget>();
  w.order = 1000;
  auto& image = ring_->addComponent<platform::Image>();
  image.color = platform::Color{1.0f, 1.0f, 1.0f, 0.22f};
  image.cornerRadius = 14.0f;
  ring_->setActive(false);
}

void MenuFocus::update() {
  platform::Engine& e = engine();
  platform::Input& input = e.input();
  if (tapDown_) {
    input.fingerUp(0, tapAt_);
    tapDown_ = false;
  }
  using K = platform::Keys;
  const K& keys = input.keys();
  if (input.primaryPressBeganThisFrame()) {
    keyMode_ = false;
    focused_ = {};
    showRing();
    return;
  }
  if (keys.frame().pressed != 0) keyMode_ = true;
  const bool standing = !onlyWhileTimeStands || e.time().timeScale() == 0.0f;
  // Playing with keys, a panel that opens (a new top layer of buttons) puts
  // the focus on its default button, if it has one.
  if (keyMode_) {
    const std::vector<platform::Widget*> top = buttonsOnTop(e);
    const int order = top.empty() ? kNoLayer : top.front()->order;
    if (standing && order != topOrder_)
      for (platform::Widget* w : top)
        if (w->gameObject().tag() == kDefaultFocusTag) {
          focused_ = w->gameObject().handleOf(w);
          break;
        }
    topOrder_ = order;
  }
  if (!standing) {
    focused_ = {};
    showRing();
    return;
  }
  if (keys.pressed(K::kUp)) moveFocus({0.0f, 1.0f});
  if (keys.pressed(K::kDown)) moveFocus({0.0f, -1.0f});
  if (keys.pressed(K::kLeft)) moveFocus({-1.0f, 0.0f});
  if (keys.pressed(K::kRight)) moveFocus({1.0f, 0.0f});
  platform::Widget* w = focused_.get();
  // A focus on a button that went away (a panel closed) is dropped.
  if (w && (!w->gameObject().activeInHierarchy() || !w->enabled())) focused_ = {};
  if (keys.pressed(K::kConfirm)) {
    if (focused_.get()) {
      if (auto* b = focused_.get()->gameObject().getComponent<platform::Button>()) b->click();
    } else {
      // Nothing focused: confirm is a tap on the page itself (play, resume,
      // give up the revive, leave the game over), down now and up in the
      // next frame, below every widget.
      tapAt_ = e.canvas().canvasToWindow(kPageTap);
      input.fingerDown(0, tapAt_);
      tapDown_ = true;
    }
  }
  showRing();
}

void MenuFocus::moveFocus(platform::Vec2 d) {
  const std::vector<platform::Widget*> buttons = buttonsOnTop(engine());
  if (buttons.empty()) return;
  platform::Widget* from = focused_.get();
  platform::Widget* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  // Without a focus the first press comes in from the page's opposite edge:
  // down picks the button nearest the top, up the one nearest the bottom.
  const platform::Vec2 c = game::ReferenceCanvas::kCenter;
  const platform::Vec2 origin =
      from ? from->center : platform::Vec2{c.x - d.x * c.x, c.y - d.y * c.y};
  for (platform::Widget* w : buttons) {
    if (w == from) continue;
    const platform::Vec2 o{w->center.x - origin.x, w->center.y - origin.y};
    const float along = o.x * d.x + o.y * d.y;
    const float across = std::fabs(o.x * d.y - o.y * d.x);
    // Within about 60 degrees of the direction pressed.
    if (from && (along <= 0.5f || across > 2.0f * along)) continue;
    const float score = from ? along + 2.0f * across : std::hypot(o.x, o.y);
    if (score < bestScore) {
      bestScore = score;
      best = w;
    }
  }
  if (best) focused_ = best->gameObject().handleOf(best);
}

void MenuFocus::showRing() {
  if (!ring_) return;
  platform::Widget* w = focused_.get();
  ring_->setActive(w != nullptr);
  if (!w) return;
  auto* r = ring_->getComponent<platform::Widget>();
  r->center = w->center;
  r->size = {w->size.x + 10.0f, w->size.y + 10.0f};
  // Rounded like the button it covers.
  if (auto* shape = w->gameObject().getComponent<platform::Image>())
    ring_->getComponent<platform::Image>()->cornerRadius = shape->cornerRadius + 5.0f;
}

}  // namespace game
