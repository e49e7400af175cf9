#pragma once

#include <memory>
#include <string>

namespace platform::sdl {

// SDL's video and event subsystems for the life of the object. At most one
// at a time; everything SDL made must be gone before it is destroyed.
class SdlContext {
 public:
  enum class Failure { None, NoDisplay };

  // nullptr with failure = NoDisplay when there is no display to open a
  // window on: neither DISPLAY nor WAYLAND_DISPLAY is set (and no driver was
  // picked with SDL_VIDEODRIVER), or SDL's video start fails. detail then
  // holds SDL's reason.
  static std::unique_ptr<SdlContext> open(Failure& failure, std::string& detail);
  ~SdlContext();
  SdlContext(const SdlContext&) = delete;
  SdlContext& operator=(const SdlContext&) = delete;

 private:
  SdlContext() = default;
};

}  // namespace platform::sdl
