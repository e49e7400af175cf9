#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/sdl/SdlPtr.hpp"

namespace platform::sdl {

// Text rasterised by SDL2_ttf into white textures, kept while they are in use.
// A label costs a rasterisation only when its text (or its size bucket)
// changes; drawing tints the cached texture. Owns its fonts and textures and
// must be destroyed before the renderer it was made for.
class SdlTextCache {
 public:
  struct Glyphs {
    SDL_Texture* texture = nullptr;  // owned by the cache
    int width = 0, height = 0;       // texture pixels
    float capHeight = 0.0f;          // height of a capital in texture pixels
    float capCentre = 0.0f;          // from the texture's top to the middle of a capital
  };

  // Loads the font once to check it; answers nullptr and sets error to one
  // line naming the path when it cannot be read.
  static std::unique_ptr<SdlTextCache> create(SDL_Renderer* renderer, const std::string& fontPath,
                                              std::string& error);
  ~SdlTextCache();
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // Texture for text whose capitals are drawn capPixels tall (the caller
  // scales it by capPixels / capHeight). nullptr for empty text or a failure.
  // Valid until the next endFrame().
  const Glyphs* get(std::string_view text, float capPixels);
  // Drops textures unused for a while. Call once a frame, after drawing.
  void endFrame();

  long hits() const { return hits_; }
  long misses() const { return misses_; }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Font {
    SdlPtr<_TTF_Font> font;
    float capHeight = 0.0f;
    float ascent = 0.0f;
  };
  // SDL_ttf is reference counted: each cache holds one reference.
  struct TtfLibrary {
    TtfLibrary();
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool ok;
  };
  struct Entry {
    SdlPtr<SDL_Texture> texture;  // null: the text could not be drawn
    Glyphs glyphs;
    long lastUsed = 0;
  };
  SdlTextCache(std::unique_ptr<TtfLibrary> ttf, SDL_Renderer* renderer, std::string fontPath,
               float capPerPoint);
  // Rasterisation size for a wanted cap height: sizes grow in steps of about
  // 10 % so a label that swells in an animation reuses a few textures.
  int pointSizeFor(float capPixels) const;
  Font* font(int pointSize);

  std::unique_ptr<TtfLibrary> ttf_;  // first member: outlives the fonts
  SDL_Renderer* renderer_;           // not owned
  std::string fontPath_;
  float capPerPoint_;
  std::map<int, Font> fonts_;
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;  // reused for lookups
  long frame_ = 0;
  long hits_ = 0, misses_ = 0;
};

}  // namespace platform::sdl
