#pragma once

#include <cstdint>

#include "platform/core/Vec2.hpp"

union SDL_Event;
struct SDL_Window;

namespace platform {
class TextInput;
}

namespace platform::sdl {

// Connects the game's TextInput to SDL's text input: started while a field
// is open (with the field's rectangle, where an input method places its
// window), stopped otherwise. While a field is open it takes the typed text,
// Backspace and Enter, and keeps the keyboard's other keys from the game.
class SdlTextInput {
 public:
  // Follows the field; call before each batch of events. windowPoints and
  // outputPixels as for PointerMapping.
  void sync(SDL_Window* window, const TextInput& text, Vec2 windowPoints, Vec2 outputPixels);
  // True when the event was the field's (the caller passes it on no further).
  bool handle(const SDL_Event& e, TextInput& text);

 private:
  bool started_ = false;
  std::uint64_t seen_ = ~std::uint64_t{0};
};

}  // namespace platform::sdl
