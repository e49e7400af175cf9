#include "platform/sdl/SdlContext.hpp"

#include <SDL.h>

#include <cstdlib>

namespace platform::sdl {
namespace {

bool set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

std::unique_ptr<SdlContext> SdlContext::open(Failure& failure, std::string& detail) {
  failure = Failure::None;
  // Without these SDL may fall back to a console driver (KMS/DRM) and grab
  // the screen of a server; a person who wants that names the driver.
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    failure = Failure::NoDisplay;
    detail = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    failure = Failure::NoDisplay;
    detail = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  return std::unique_ptr<SdlContext>(new SdlContext());
}

SdlContext::~SdlContext() { SDL_Quit(); }

}  // namespace platform::sdl
