// The bar for the game's start-up: the least an SDL2 + SDL2_ttf program does
// before its first frame is on screen (video, a window of the game's size
// with an accelerated vsynced renderer, the game's font, one text), then it
// prints the steady clock at that moment as the game's --stats does, and
// quits. scripts/startup-bench.py runs it beside the game.
//
//   build/MinimalSdlStart [FONT]
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  const char* font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("start", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
             : nullptr;
  if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer || TTF_Init() != 0) return 1;
  TTF_Font* f = TTF_OpenFont(font, 40);
  if (!f) return 1;
  SDL_Surface* text = TTF_RenderUTF8_Blended(f, "Shapefall", SDL_Color{255, 255, 255, 255});
  SDL_Texture* texture = text ? SDL_CreateTextureFromSurface(renderer, text) : nullptr;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(renderer, 16, 16, 32, 255);
  SDL_RenderClear(renderer);
  if (texture) {
    const SDL_Rect dst{100, 100, text->w, text->h};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
  }
  SDL_RenderPresent(renderer);
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::printf(
      "stats: first frame presented at steady clock %lld ns\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(text);
  TTF_CloseFont(f);
  TTF_Quit();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
