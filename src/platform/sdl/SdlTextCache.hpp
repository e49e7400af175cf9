#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdl/SdlPtr.hpp"

namespace platform {
class FontMetrics;
}

namespace platform::sdl {

// Glyphs rasterised by SDL2_ttf once each, white, into one atlas texture;
// text is drawn as one tinted quad per glyph, so a changing number costs no
// rasterising once its digits are there. Owns its fonts and the atlas and
// must be destroyed before the renderer it was made for.
class SdlTextCache {
 public:
  // One glyph of a laid-out text: where it goes, in pixels of the
  // rasterisation size from the run's top left, and where it is in the atlas
  // (texture pixels).
  struct GlyphQuad {
    float x, y, w, h;
    float u0, v0, u1, v1;  // the atlas rectangle, in texture coordinates 0..1
  };
  // A laid-out text. Pixels of the rasterisation size: the caller scales by
  // capPixels / capHeight.
  struct Run {
    float width = 0.0f, height = 0.0f;  // the pen's whole advance; the line's height
    float capHeight = 0.0f;             // height of a capital
    float capCentre = 0.0f;             // from the box's top to the middle of a capital
  };
  enum class Layout { Ok, Empty, AtlasFull };

  // Loads the font once to check it; answers nullptr and sets error to one
  // line naming the path when it cannot be read, or when the atlas texture
  // cannot be made.
  static std::unique_ptr<SdlTextCache> create(SDL_Renderer* renderer, const std::string& fontPath,
                                              std::string& error);
  ~SdlTextCache();
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // Lays out one line whose capitals are to be drawn capPixels tall into
  // quads (cleared first, x from the pen's start), rasterising glyphs not
  // yet in the atlas; the pen advances by metrics. Empty: nothing
  // to draw (empty text, a tiny size, a font that fails). AtlasFull: a glyph
  // did not fit; draw what was queued with the atlas, clear() it and lay out
  // again. The quads stay valid until clear().
  Layout layout(std::string_view text, float capPixels, const FontMetrics& metrics, Run& run,
                std::vector<GlyphQuad>& quads);
  // Forgets every glyph (they are rasterised again when next used).
  void clear();
  // The atlas: white glyphs with alpha, for tinting through vertex colours.
  SDL_Texture* texture() const { return atlas_.get(); }

  // Glyph lookups that found the glyph, and rasterisations.
  long hits() const { return hits_; }
  long misses() const { return misses_; }
  std::size_t size() const { return glyphs_.size(); }

 private:
  struct Font {
    SdlPtr<_TTF_Font> font;
    float capHeight = 0.0f;
    float ascent = 0.0f;
    float height = 0.0f;
  };
  // SDL_ttf is reference counted: each cache holds one reference.
  struct TtfLibrary {
    TtfLibrary();
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool ok;
  };
  // A glyph in the atlas, placed as in a one-glyph text drawn at the pen.
  struct Glyph {
    bool drawn = false;    // false: nothing to show (space, or it failed)
    float dx = 0, dy = 0;  // its ink from the pen position and the line's top
    int w = 0, h = 0;      // its ink in pixels
    int u = 0, v = 0;      // its ink in the atlas
    float left = 0;        // the one-glyph text's box from the pen (<= 0)
    float right = 0;       // the one-glyph text's right edge from the pen
    float advance = 0;
  };
  SdlTextCache(std::unique_ptr<TtfLibrary> ttf, SDL_Renderer* renderer, std::string fontPath,
               float capPerPoint, SdlPtr<SDL_Texture> atlas);
  // Rasterisation size for a wanted cap height: sizes grow in steps of about
  // 10 % so a label that swells in an animation reuses a few sizes.
  int pointSizeFor(float capPixels) const;
  Font* font(int pointSize);
  // The glyph, rasterised into the atlas if new; nullptr when the atlas is full.
  const Glyph* glyph(Font& font, int pointSize, std::uint32_t ch);
  bool place(int w, int h, int& u, int& v);

  std::unique_ptr<TtfLibrary> ttf_;  // first member: outlives the fonts
  SDL_Renderer* renderer_;           // not owned
  std::string fontPath_;
  float capPerPoint_;
  std::map<int, Font> fonts_;
  SdlPtr<SDL_Texture> atlas_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;  // by point size and code point
  // Shelf packing: glyphs fill rows left to right, rows top to bottom.
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::vector<std::uint32_t> scratch_;  // a glyph with its border, for the upload
  long hits_ = 0, misses_ = 0;
};

}  // namespace platform::sdl
