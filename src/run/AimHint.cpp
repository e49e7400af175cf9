#include "run/AimHint.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/SaveSystem.hpp"

namespace game {

namespace {

platform::Vec2 pointerOnCanvas(platform::Engine& e) {
  return e.canvas().windowToCanvas(e.input().pointerPosition());
}

// Every widget under the object, with the object itself.
template <typename Visit>
void eachWidget(platform::GameObject& o, Visit visit) {
  visit(o);
  for (const auto& c : o.children()) eachWidget(*c, visit);
}

// A touch that began in this frame: not one still lifting from before.
bool fingerWentDown(const platform::Input& input) {
  for (const platform::Touch& t : input.touches())
    if (t.phase == platform::TouchPhase::Began) return true;
  return false;
}

}  // namespace

void AimHint::start() {
  if (SaveSystem::settings().aimHintShown) {
    gameObject().setActive(false);
    return;
  }
  if (text) text->text = engine().input().touchScreen() ? kTouchWords : kMouseWords;
  startPointer_ = pointerOnCanvas(engine());
  eachWidget(gameObject(), [this](platform::GameObject& o) {
    if (auto* image = o.getComponent<platform::Image>()) images_.push_back({image, image->color.a});
    if (auto* label = o.getComponent<platform::Label>()) labels_.push_back({label, label->color.a});
  });
  // The hand is built with its fingertip at the root's widget centre.
  if (hand)
    if (auto* w = hand->getComponent<platform::Widget>()) handAt_ = w->center;
  rest_ = {handAt_.x, handAt_.y + kTipAbove};
  setAlpha(1.0f);
}

void AimHint::update() {
  platform::Engine& e = engine();
  const float dt = e.time().unscaledDeltaTime();
  const platform::Vec2 p = pointerOnCanvas(e);
  if (!aimed_) {
    clock_ += dt;
    const platform::Vec2 moved = p - startPointer_;
    if (moved.length() >= kAimDistance || fingerWentDown(e.input())) {
      aimed_ = true;
      SaveSystem::settings().aimHintShown = true;
      SaveSystem::SaveSettings();
    }
    // The hand sways sideways to show what to do.
    const float sway = std::sin(clock_ * 3.0f) * 36.0f;
    moveHand({rest_.x + sway, rest_.y});
    return;
  }
  fade_ += dt;
  const float left = 1.0f - fade_ / kFadeSeconds;
  if (left <= 0.0f) {
    gameObject().setActive(false);
    return;
  }
  setAlpha(left);
}

void AimHint::moveHand(platform::Vec2 fingertip) {
  if (!hand) return;
  // The finger's widget is centred half its length below the tip.
  const platform::Vec2 centre{fingertip.x, fingertip.y - kTipAbove};
  const platform::Vec2 by = centre - handAt_;
  handAt_ = centre;
  eachWidget(*hand, [by](platform::GameObject& o) {
    if (auto* w = o.getComponent<platform::Widget>()) w->center = w->center + by;
  });
}

void AimHint::setAlpha(float alpha) {
  for (auto& [image, base] : images_) image->color.a = base * alpha;
  for (auto& [label, base] : labels_) label->color.a = base * alpha;
}

}  // namespace game
