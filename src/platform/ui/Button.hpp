#pragma once

#include <functional>

#include "platform/core/Component.hpp"

namespace platform {

// Clicked when the pointer goes down and up over its Widget. The handler runs
// on the main thread, from the event-system step of the frame.
class Button : public ComponentBase<Button> {
 public:
  std::function<void()> onClick;
  // Handled clicks; for tests.
  int clicks = 0;

  void click() {
    ++clicks;
    if (onClick) onClick();
  }
};

}  // namespace platform
