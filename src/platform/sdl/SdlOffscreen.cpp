/*
 * Pairs a memory surface with a software renderer and runs the normal scene renderer on it. Each
 * stage of create() needs the one before, and the members are destroyed in reverse order, so the
 * surface outlives what draws into it.
 */
#include "platform/sdl/SdlOffscreen.hpp"

#include <SDL.h>

namespace platform::sdl {

SdlOffscreen::~SdlOffscreen() = default;

std::unique_ptr<SdlOffscreen> SdlOffscreen::create(int width, int height,
                                                   const std::string& fontPath,
                                                   std::string& error) {
  std::unique_ptr<SdlOffscreen> o(new SdlOffscreen());
  o->surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!o->surface_) {
    error = std::string("cannot create a surface: ") + SDL_GetError();
    return nullptr;
  }
  o->renderer_.reset(SDL_CreateSoftwareRenderer(o->surface_.get()));
  if (!o->renderer_) {
    error = std::string("cannot create a software renderer: ") + SDL_GetError();
    return nullptr;
  }
  o->scene_ = SdlRenderer::create(o->renderer_.get(), fontPath, error);
  if (!o->scene_) return nullptr;
  return o;
}

void SdlOffscreen::draw(const Engine& engine) {
  scene_->draw(engine);
  // SDL may batch its drawing; presenting carries it out, so pixels() sees the finished frame.
  SDL_RenderPresent(renderer_.get());
}

PixelImage SdlOffscreen::pixels() const {
  PixelImage image;
  const SDL_Surface* s = surface_.get();
  image.width = s->w;
  image.height = s->h;
  image.bytes.resize(static_cast<std::size_t>(s->w) * s->h * 4);
  // Copied row by row, since pitch may exceed width * 4 and the image is tightly packed.
  for (int y = 0; y < s->h; ++y)
    SDL_memcpy(&image.bytes[static_cast<std::size_t>(y) * s->w * 4],
               static_cast<const Uint8*>(s->pixels) + y * s->pitch,
               static_cast<std::size_t>(s->w) * 4);
  return image;
}

}  // namespace platform::sdl
