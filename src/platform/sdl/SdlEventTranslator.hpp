#pragma once

#include "platform/core/Vec2.hpp"
#include "platform/sdl/FingerSlots.hpp"
#include "platform/sdl/PointerMapping.hpp"

union SDL_Event;

namespace platform {
class Input;
}

namespace platform::sdl {

// Turns SDL's mouse, touch, keyboard and window events into Input calls and
// the few window actions the runner handles. The left button is the mouse's
// only button; SDL's mouse events synthesised from touches are dropped (the
// touch itself arrives as a finger), as are touch events synthesised from the
// mouse.
class SdlEventTranslator {
 public:
  enum class Action { None, Quit, ToggleFullscreen };

  // mapping: the window's current point and pixel sizes.
  Action handle(const SDL_Event& event, Input& input, const PointerMapping& mapping);

 private:
  FingerSlots fingers_;
  bool mouseHeld_ = false;
  Vec2 mouse_{0, 0};
};

}  // namespace platform::sdl
