#pragma once

#include <optional>
#include <string>

#include "platform/sdl/PixelImage.hpp"

namespace platform::sdl {

// PNG files through SDL2_image. Needs no window or SDL_Init.
class PngFile {
 public:
  // Answers false and sets error to one line when the file cannot be written.
  static bool save(const PixelImage& image, const std::string& path, std::string& error);
  // Any image SDL2_image reads, converted to RGBA; nullopt when unreadable.
  static std::optional<PixelImage> load(const std::string& path);
};

}  // namespace platform::sdl
