/*
 * Sorts this frame's touch 0 into nothing, a widget's touch or a page tap, and claims the finger
 * only for a page tap.
 */
#include "menus/TapRule.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/EventSystem.hpp"

namespace game {

TapRule::Result TapRule::check(platform::Engine& engine) {
  const platform::Input& input = engine.input();
  if (input.touchCount() < 1) return Result::None;
  const platform::Touch touch = input.touch(0);
  if (touch.phase != platform::TouchPhase::Began) return Result::None;
  // Tested before the claim, so a touch that belongs to a widget returns with its finger
  // unclaimed.
  if (overSelectedWidget(engine, touch.fingerId)) {
    platform::Log::debug("Hit UI, Ignore Touch");
    return Result::OverWidget;
  }
  platform::Log::debug("Handle Touch");
  // The tap acts on a panel or a page; it is not aiming.
  engine.input().claimTouch(touch.fingerId);
  return Result::Tap;
}

bool TapRule::overSelectedWidget(platform::Engine& engine, int fingerId) {
  const platform::EventSystem& events = engine.eventSystem();
  // Both conditions are needed: a finger over a widget with nothing selected still counts as a
  // tap.
  return events.pointerOverWidget(fingerId) && events.selectedWidget() != nullptr;
}

}  // namespace game
