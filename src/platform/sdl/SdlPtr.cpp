/*
 * Gives each SDL handle type its library's release call; overload resolution on the pointer type
 * picks it, so one deleter serves the different SdlPtr types.
 */
#include "platform/sdl/SdlPtr.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

namespace platform::sdl {

void SdlDeleter::operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
void SdlDeleter::operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
void SdlDeleter::operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
void SdlDeleter::operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
void SdlDeleter::operator()(_TTF_Font* p) const { TTF_CloseFont(p); }
void SdlDeleter::operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }

}  // namespace platform::sdl
