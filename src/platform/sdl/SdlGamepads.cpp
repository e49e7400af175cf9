/*
 * Turns SDL keyboard, window and game-controller events into changes of the key state in Input.
 * handle() looks a key or button up in one of two mapping functions and passes the result on as a
 * press or release; codes without a mapping are dropped. Pad B and the left stick bypass the
 * mapping. Open pads are known by SDL instance id and live only while the subsystem started by the
 * constructor runs.
 */
#include "platform/sdl/SdlGamepads.hpp"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "platform/input/Input.hpp"

namespace platform::sdl {

// Owns one open controller. Copying is deleted because two copies would close the same handle
// twice.
struct SdlGamepads::Pad {
  explicit Pad(SDL_GameController* c) : controller(c) {}
  ~Pad() { SDL_GameControllerClose(controller); }
  Pad(const Pad&) = delete;
  Pad& operator=(const Pad&) = delete;
  SDL_JoystickID id() const {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  }
  SDL_GameController* controller;
};

namespace {

std::optional<Keys::Key> keyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT:
    case SDLK_a:
      return Keys::kLeft;
    case SDLK_RIGHT:
    case SDLK_d:
      return Keys::kRight;
    case SDLK_UP:
    case SDLK_w:
      return Keys::kUp;
    case SDLK_DOWN:
    case SDLK_s:
      return Keys::kDown;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      return Keys::kConfirm;
    case SDLK_p:
      return Keys::kPause;
    case SDLK_f:
      return Keys::kFastForward;
    default:
      return std::nullopt;
  }
}

std::optional<Keys::Key> buttonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Keys::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Keys::kRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Keys::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Keys::kDown;
    case SDL_CONTROLLER_BUTTON_A:
      return Keys::kConfirm;
    case SDL_CONTROLLER_BUTTON_START:
      return Keys::kPause;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlGamepads::SdlGamepads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

SdlGamepads::~SdlGamepads() {
  // Controllers have to be closed while the subsystem still runs; left to the member's own
  // destruction, they would be closed after the quit.
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::handle(const SDL_Event& e, Input& input) {
  Keys& keys = input.keys();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (auto k = keyOf(e.key.keysym.sym)) {
        if (e.type == SDL_KEYUP)
          keys.up(*k);
        else if (!e.key.repeat)
          keys.down(*k);
      }
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys.releaseAll();
      return;
    case SDL_CONTROLLERDEVICEADDED:
      if (!started_) return;
      // Here which is a device index, but in the removed event it is an instance id, so pads are
      // compared by id().
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        // Wrapped before the duplicate check: a second open of a pad already held is closed again
        // when this goes out of scope.
        auto pad = std::make_unique<Pad>(c);
        const SDL_JoystickID id = pad->id();
        // SDL reports a pad present at start-up twice at most; keep one.
        if (std::none_of(pads_.begin(), pads_.end(), [id](const auto& p) { return p->id() == id; }))
          pads_.push_back(std::move(pad));
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(pads_, [&](const auto& p) { return p->id() == e.cdevice.which; });
      if (pads_.empty()) keys.releaseAll();
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Back is a single action without a held state, so the release does nothing.
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN) input.back();
      } else if (auto k = buttonOf(e.cbutton.button)) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN)
          keys.down(*k);
        else
          keys.up(*k);
      }
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        keys.setAimAxis(static_cast<float>(e.caxis.value) / 32767.0f);
      return;
    default:
      return;
  }
}

}  // namespace platform::sdl
