#pragma once

#include <memory>
#include <string>

#include "platform/sdl/PixelImage.hpp"
#include "platform/sdl/SdlPtr.hpp"
#include "platform/sdl/SdlRenderer.hpp"

namespace platform {
class Engine;
}

namespace platform::sdl {

// The scene renderer drawing into memory with SDL's software renderer: no
// window, display or SDL_Init needed. For tests of what the renderer draws.
class SdlOffscreen {
 public:
  // nullptr and error (one line) when the surface, renderer or font fails.
  static std::unique_ptr<SdlOffscreen> create(int width, int height, const std::string& fontPath,
                                              std::string& error);
  ~SdlOffscreen();
  SdlOffscreen(const SdlOffscreen&) = delete;
  SdlOffscreen& operator=(const SdlOffscreen&) = delete;

  // Draws one frame; the engine's screen size should be this target's size.
  void draw(const Engine& engine);
  PixelImage pixels() const;
  SdlRenderer::Stats stats() const { return scene_->stats(); }

 private:
  SdlOffscreen() = default;
  SdlPtr<SDL_Surface> surface_;
  SdlPtr<SDL_Renderer> renderer_;
  std::unique_ptr<SdlRenderer> scene_;
};

}  // namespace platform::sdl
