#pragma once

#include "platform/core/Handle.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {

class Engine;
class Widget;

// Screen-space pointer routing for widgets: pointer down over an interactable
// widget selects it, pointer down over nothing clears the selection, and a
// click fires when the pointer goes up over the widget it went down on. A
// press on a widget is claimed (Input::claimTouch): it does not aim.
// Runs once a frame, after input and before the fixed steps.
class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}
  void process();
  // Whether the finger with this id is over an interactable widget this frame.
  bool pointerOverWidget(int fingerId) const;
  // The selected widget, or nullptr.
  Widget* selectedWidget() const { return selected_.get(); }
  void clearSelection() { selected_.reset(); }
  // Topmost active, enabled, interactable widget under a window point. A
  // widget whose object carries a switched-off Image is not a target.
  Widget* widgetAt(Vec2 windowPixels) const;

 private:
  Engine& engine_;
  Handle<Widget> selected_;
  Handle<Widget> pressed_;
};

}  // namespace platform
