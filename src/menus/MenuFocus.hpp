#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {
class GameObject;
class Widget;
}  // namespace platform

namespace game {

// Walking a page's buttons with keys or a pad: the arrows (or the d-pad) move
// a visible focus to the nearest button in that direction, confirm (Enter,
// Space, a pad's A) presses it. Only the topmost layer of buttons takes part
// (a panel over the field hides the buttons under it); a panel that opens
// while keys are in use puts the focus on its button tagged
// kDefaultFocusTag, if any. Confirm with nothing focused taps the page, as a
// finger would. The pointer takes over again as
// soon as it presses.
class MenuFocus : public platform::ComponentBase<MenuFocus> {
 public:
  // The game scene: only while time stands (pause, the end-of-run panels);
  // in play the arrows aim.
  bool onlyWhileTimeStands = false;

  void start() override;
  void update() override;

  // The focused button's widget, or nullptr.
  platform::Widget* focused() const { return focused_.get(); }

  // Where confirm taps a page with nothing focused: canvas pixels at the
  // bottom edge, clear of every widget.
  static constexpr platform::Vec2 kPageTap{270.0f, 30.0f};
  // The tag of a panel's button that takes the focus when the panel opens.
  static constexpr const char* kDefaultFocusTag = "defaultFocus";

 private:
  void moveFocus(platform::Vec2 direction);
  void showRing();

  platform::Handle<platform::Widget> focused_;
  platform::GameObject* ring_ = nullptr;  // a highlight over the focused button
  static constexpr int kNoLayer = -1000000;
  bool keyMode_ = false;     // the last input was a key, not the pointer
  int topOrder_ = kNoLayer;  // draw order of the top layer of buttons last frame
  bool tapDown_ = false;     // the page tap goes up in the next frame
  platform::Vec2 tapAt_;
};

}  // namespace game
