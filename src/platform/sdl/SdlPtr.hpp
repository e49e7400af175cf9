#pragma once

#include <memory>

// Forward declarations only: code outside platform/sdl can hold these
// pointers without seeing SDL's headers.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct _TTF_Font;
struct Mix_Chunk;

namespace platform::sdl {

// Frees each SDL resource with its own destroy function. A null pointer is
// never passed on (unique_ptr does not call the deleter for it).
struct SdlDeleter {
  void operator()(SDL_Window* p) const;
  void operator()(SDL_Renderer* p) const;
  void operator()(SDL_Texture* p) const;
  void operator()(SDL_Surface* p) const;
  void operator()(_TTF_Font* p) const;
  void operator()(Mix_Chunk* p) const;
};

template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

}  // namespace platform::sdl
