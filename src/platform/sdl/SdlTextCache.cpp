#include "platform/sdl/SdlTextCache.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/render/FontMetrics.hpp"
#include "platform/render/Utf8.hpp"

namespace platform::sdl {
namespace {

constexpr float kMinCap = 4.0f, kMaxCap = 240.0f;
constexpr float kBucketStep = 1.1f;
// One texture for all sizes: room for the digits and letters of a few dozen
// sizes. When it fills, it is wiped and refilled with what is in use.
constexpr int kAtlasSize = 2048;
// Clear texels between glyphs, so linear filtering never picks up a neighbour.
constexpr int kPadding = 1;
// Transparent white: glyphs are white, so their soft edges fade to clear
// white rather than towards black.
constexpr Uint32 kClear = 0x00ffffffu;

float capHeightOf(TTF_Font* font) {
  int minx, maxx, miny, maxy, advance;
  if (TTF_GlyphMetrics(font, 'H', &minx, &maxx, &miny, &maxy, &advance) != 0) return 0.0f;
  return static_cast<float>(maxy);
}

}  // namespace

SdlTextCache::TtfLibrary::TtfLibrary() : ok(TTF_Init() == 0) {}
SdlTextCache::TtfLibrary::~TtfLibrary() {
  if (ok) TTF_Quit();
}

std::unique_ptr<SdlTextCache> SdlTextCache::create(SDL_Renderer* renderer,
                                                   const std::string& fontPath,
                                                   std::string& error) {
  auto ttf = std::make_unique<TtfLibrary>();
  if (!ttf->ok) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return nullptr;
  }
  // Measure the face once at a large size to learn its cap height per point.
  constexpr int kProbe = 100;
  SdlPtr<_TTF_Font> probe(TTF_OpenFont(fontPath.c_str(), kProbe));
  if (!probe) {
    error = "cannot load font '" + fontPath + "': " + TTF_GetError();
    return nullptr;
  }
  const float cap = capHeightOf(probe.get());
  if (cap <= 0.0f) {
    error = "cannot load font '" + fontPath + "': it has no glyph 'H'";
    return nullptr;
  }
  SdlPtr<SDL_Texture> atlas(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize));
  if (!atlas) {
    error = std::string("cannot create the glyph atlas: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetTextureBlendMode(atlas.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(atlas.get(), SDL_ScaleModeLinear);
  // Nothing is cleared up front: each glyph goes in with a clear border, and
  // drawing never samples beyond it.
  return std::unique_ptr<SdlTextCache>(
      new SdlTextCache(std::move(ttf), renderer, fontPath, cap / kProbe, std::move(atlas)));
}

SdlTextCache::SdlTextCache(std::unique_ptr<TtfLibrary> ttf, SDL_Renderer* renderer,
                           std::string fontPath, float capPerPoint, SdlPtr<SDL_Texture> atlas)
    : ttf_(std::move(ttf)),
      renderer_(renderer),
      fontPath_(std::move(fontPath)),
      capPerPoint_(capPerPoint),
      atlas_(std::move(atlas)) {}

SdlTextCache::~SdlTextCache() = default;

int SdlTextCache::pointSizeFor(float capPixels) const {
  const float cap = std::clamp(capPixels, kMinCap, kMaxCap);
  const float bucket = std::ceil(std::log(cap) / std::log(kBucketStep));
  return std::max(1, static_cast<int>(std::lround(std::pow(kBucketStep, bucket) / capPerPoint_)));
}

SdlTextCache::Font* SdlTextCache::font(int pointSize) {
  auto it = fonts_.find(pointSize);
  if (it != fonts_.end()) return it->second.font ? &it->second : nullptr;
  Font f;
  f.font.reset(TTF_OpenFont(fontPath_.c_str(), pointSize));
  if (f.font) {
    f.capHeight = capHeightOf(f.font.get());
    f.ascent = static_cast<float>(TTF_FontAscent(f.font.get()));
    f.height = static_cast<float>(TTF_FontHeight(f.font.get()));
  }
  // A failed size is remembered too, so it is not retried every frame.
  auto& slot = fonts_[pointSize] = std::move(f);
  return slot.font ? &slot : nullptr;
}

void SdlTextCache::clear() {
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
}

bool SdlTextCache::place(int w, int h, int& u, int& v) {
  const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
  if (pw > kAtlasSize || ph > kAtlasSize) return false;
  if (shelfX_ + pw > kAtlasSize) {
    shelfY_ += shelfHeight_;
    shelfX_ = shelfHeight_ = 0;
  }
  if (shelfY_ + ph > kAtlasSize) return false;
  u = shelfX_ + kPadding;
  v = shelfY_ + kPadding;
  shelfX_ += pw;
  shelfHeight_ = std::max(shelfHeight_, ph);
  return true;
}

const SdlTextCache::Glyph* SdlTextCache::glyph(Font& f, int pointSize, std::uint32_t ch) {
  const std::uint64_t key = (static_cast<std::uint64_t>(pointSize) << 32) | ch;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) {
    ++hits_;
    return &it->second;
  }
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f.font.get(), ch, &minx, &maxx, &miny, &maxy, &advance) == 0)
    g.advance = static_cast<float>(advance);
  // The glyph as a one-glyph text, as SDL_ttf would draw it inside a longer
  // one: the same box from the line's top, shifted left by a negative bearing.
  SdlPtr<SDL_Surface> surface(
      TTF_RenderGlyph32_Blended(f.font.get(), ch, SDL_Color{255, 255, 255, 255}));
  if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888)
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (surface) {
    g.left = static_cast<float>(std::min(0, minx));
    g.right = g.left + static_cast<float>(surface->w);
    // Only the ink goes into the atlas.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    SDL_LockSurface(surface.get());
    for (int y = 0; y < surface->h; ++y) {
      const auto* px = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                       y * surface->pitch);
      for (int x = 0; x < surface->w; ++x)
        if (px[x] >> 24) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 >= x0) {
      g.w = x1 - x0 + 1;
      g.h = y1 - y0 + 1;
      if (!place(g.w, g.h, g.u, g.v)) {
        SDL_UnlockSurface(surface.get());
        return nullptr;
      }
      // The ink inside its clear border, in one upload.
      const int pw = g.w + 2 * kPadding, ph = g.h + 2 * kPadding;
      scratch_.assign(static_cast<std::size_t>(pw) * ph, kClear);
      for (int y = 0; y < g.h; ++y) {
        const auto* src =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                            (y0 + y) * surface->pitch) +
            x0;
        std::copy(src, src + g.w, scratch_.begin() + (y + kPadding) * pw + kPadding);
      }
      const SDL_Rect r{g.u - kPadding, g.v - kPadding, pw, ph};
      SDL_UpdateTexture(atlas_.get(), &r, scratch_.data(), pw * 4);
      g.drawn = true;
      g.dx = g.left + static_cast<float>(x0);
      g.dy = static_cast<float>(y0);
    }
    SDL_UnlockSurface(surface.get());
  }
  ++misses_;
  // A glyph that failed is remembered as well, so it is not retried every frame.
  return &(glyphs_[key] = g);
}

SdlTextCache::Layout SdlTextCache::layout(std::string_view text, float capPixels,
                                          const FontMetrics& metrics, Run& run,
                                          std::vector<GlyphQuad>& quads) {
  quads.clear();
  if (text.empty() || !(capPixels > 0.5f)) return Layout::Empty;
  const int points = pointSizeFor(capPixels);
  Font* f = font(points);
  if (!f || f->capHeight <= 0.0f) return Layout::Empty;
  // The pen moves by the font's own advances (FontMetrics), not by SDL_ttf's
  // hinted ones rounded to whole pixels of this size: the text is then as
  // wide as the layout measured it, at any size.
  float pen = 0.0f;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t ch = Utf8::next(text, i);
    const Glyph* g = glyph(*f, points, ch);
    if (!g) return Layout::AtlasFull;
    if (g->drawn)
      quads.push_back({pen + g->dx, g->dy, static_cast<float>(g->w), static_cast<float>(g->h),
                       static_cast<float>(g->u) / kAtlasSize, static_cast<float>(g->v) / kAtlasSize,
                       static_cast<float>(g->u + g->w) / kAtlasSize,
                       static_cast<float>(g->v + g->h) / kAtlasSize});
    pen += metrics.advance(ch) * f->capHeight;
  }
  if (pen <= 0.0f) return Layout::Empty;
  run.width = pen;
  run.height = f->height;
  run.capHeight = f->capHeight;
  run.capCentre = f->ascent - f->capHeight * 0.5f;
  return Layout::Ok;
}

}  // namespace platform::sdl
