/*
 * Writes RGBA pixels to a PNG and reads image files back, each through temporary SDL surfaces
 * owned by SdlPtr. A failed save answers with a message, a failed load with an empty optional.
 */
#include "platform/sdl/PngFile.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/sdl/SdlPtr.hpp"

namespace platform::sdl {

// image.bytes must hold width * height * 4 bytes, since the surface reads its rows straight from
// there.
bool PngFile::save(const PixelImage& image, const std::string& path, std::string& error) {
  if (image.empty()) {
    error = "no pixels to save";
    return false;
  }
  // The surface borrows the image's bytes for the length of the call.
  SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.bytes.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    error = std::string("cannot wrap pixels: ") + SDL_GetError();
    return false;
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    error = "cannot write '" + path + "': " + IMG_GetError();
    return false;
  }
  return true;
}

std::optional<PixelImage> PngFile::load(const std::string& path) {
  SdlPtr<SDL_Surface> loaded(IMG_Load(path.c_str()));
  if (!loaded) return std::nullopt;
  // A file may decode to another layout, such as a palette; the conversion gives the R, G, B, A
  // byte order that PixelImage promises.
  SdlPtr<SDL_Surface> rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return std::nullopt;
  PixelImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.bytes.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  // Rows are copied one by one because a surface may pad them: pitch can exceed width * 4, while
  // image.bytes is packed without gaps.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&image.bytes[static_cast<std::size_t>(y) * image.width * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(image.width) * 4);
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return image;
}

}  // namespace platform::sdl
