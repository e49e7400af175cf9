#pragma once

#include <memory>
#include <vector>

union SDL_Event;

namespace platform {
class Input;
}

namespace platform::sdl {

// Keys and game pads as plain Input keys. The keyboard: arrows or A/D turn
// the aim (and, with W/S, walk menus), Enter or Space confirm, P pauses, F
// fast-forwards, Escape stays the back action (SdlEventTranslator). A pad,
// through SDL's game-controller API: the left stick aims, the d-pad walks,
// A confirms, B is back, Start pauses. Pads may come and go at any time;
// each is opened when SDL reports it and closed when it goes.
class SdlGamepads {
 public:
  // Starts SDL's game-controller subsystem (pads already plugged in then
  // arrive as device-added events). Without it, pads are ignored.
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Handles a keyboard or pad event; other events are left alone.
  void handle(const SDL_Event& event, Input& input);
  int connected() const { return static_cast<int>(pads_.size()); }

 private:
  struct Pad;
  bool started_ = false;
  std::vector<std::unique_ptr<Pad>> pads_;
};

}  // namespace platform::sdl
