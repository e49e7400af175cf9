#include "platform/sdl/SdlTextCache.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace platform::sdl {
namespace {

// Textures unused for this many frames are freed (a changed score or hit
// count leaves its old text behind).
constexpr long kIdleFrames = 90;
constexpr float kMinCap = 4.0f, kMaxCap = 240.0f;
constexpr float kBucketStep = 1.1f;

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
  return std::unique_ptr<SdlTextCache>(
      new SdlTextCache(std::move(ttf), renderer, fontPath, cap / kProbe));
}

SdlTextCache::SdlTextCache(std::unique_ptr<TtfLibrary> ttf, SDL_Renderer* renderer,
                           std::string fontPath, float capPerPoint)
    : ttf_(std::move(ttf)),
      renderer_(renderer),
      fontPath_(std::move(fontPath)),
      capPerPoint_(capPerPoint) {}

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
  }
  // A failed size is remembered too, so it is not retried every frame.
  auto& slot = fonts_[pointSize] = std::move(f);
  return slot.font ? &slot : nullptr;
}

const SdlTextCache::Glyphs* SdlTextCache::get(std::string_view text, float capPixels) {
  if (text.empty() || !(capPixels > 0.5f)) return nullptr;
  const int points = pointSizeFor(capPixels);
  key_.assign(std::to_string(points));
  key_.push_back('\x1f');
  key_.append(text);
  if (auto it = entries_.find(key_); it != entries_.end()) {
    ++hits_;
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second.glyphs : nullptr;
  }
  ++misses_;
  Entry e;
  e.lastUsed = frame_;
  if (Font* f = font(points)) {
    const std::string utf8(text);
    SdlPtr<SDL_Surface> surface(
        TTF_RenderUTF8_Blended(f->font.get(), utf8.c_str(), SDL_Color{255, 255, 255, 255}));
    if (surface) e.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (e.texture) {
      SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.texture.get(), SDL_ScaleModeLinear);
      e.glyphs = {e.texture.get(), surface->w, surface->h, f->capHeight,
                  f->ascent - f->capHeight * 0.5f};
    }
  }
  // A text that failed is remembered as well, so it is not retried every frame.
  Entry& slot = entries_[key_] = std::move(e);
  return slot.texture ? &slot.glyphs : nullptr;
}

void SdlTextCache::endFrame() {
  ++frame_;
  if (frame_ % 30 != 0) return;
  std::erase_if(entries_,
                [&](const auto& kv) { return frame_ - kv.second.lastUsed > kIdleFrames; });
}

}  // namespace platform::sdl
