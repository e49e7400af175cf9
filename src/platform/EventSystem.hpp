#pragma once

namespace platform {

class Engine;
class Component;

// Screen-space pointer routing for widgets: pointer down over a widget selects
// it, pointer down over nothing clears the selection, and a click fires when
// the pointer goes up over the widget it went down on.
class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}
  void process();
  // Whether the given finger is over a widget this frame.
  bool pointerOverWidget(int fingerId) const;
  // The selected widget, or nullptr.
  Component* selectedWidget() const { return selected_; }
  void clearSelection() { selected_ = nullptr; }

 private:
  Engine& engine_;
  Component* selected_ = nullptr;
};

}  // namespace platform
