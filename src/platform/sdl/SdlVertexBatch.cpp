/*
 * Turns shapes into indexed triangles appended to one shared pair of vertex and index lists, which
 * draw later sends out in ranges. Indices are absolute positions in the vertex list, so a range
 * can be drawn by itself as long as the vertices stay put, and clear has to empty both lists
 * together. Shapes that are fully transparent are dropped before they add anything.
 */
#include "platform/sdl/SdlVertexBatch.hpp"

#include <algorithm>

namespace platform::sdl {
namespace {

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

SDL_Color SdlVertexBatch::toSdl(Color c) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

int SdlVertexBatch::vertex(Vec2 p, SDL_Color c, Vec2 uv) {
  vertices_.push_back({{p.x, p.y}, c, {uv.x, uv.y}});
  return static_cast<int>(vertices_.size() - 1);
}

void SdlVertexBatch::polygon(const std::vector<Vec2>& points, SDL_Color color) {
  if (points.size() < 3 || color.a == 0) return;
  const int first = vertex(points[0], color);
  for (std::size_t i = 1; i < points.size(); ++i) vertex(points[i], color);
  // Five points with first = 10 give 10-11-12, 10-12-13 and 10-13-14: two triangles fewer than
  // corners.
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
    indices_.push_back(first);
    indices_.push_back(first + i);
    indices_.push_back(first + i + 1);
  }
}

void SdlVertexBatch::ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
                          SDL_Color color) {
  const std::size_t n = outer.size();
  if (n < 3 || inner.size() != n || color.a == 0) return;
  const int o = static_cast<int>(vertices_.size());
  for (Vec2 p : outer) vertex(p, color);
  const int in = static_cast<int>(vertices_.size());
  for (Vec2 p : inner) vertex(p, color);
  for (int i = 0; i < static_cast<int>(n); ++i) {
    // The modulo closes the band: with n = 4, the step i = 3 joins corner 3 back to corner 0.
    const int j = (i + 1) % static_cast<int>(n);
    indices_.insert(indices_.end(), {o + i, o + j, in + j, o + i, in + j, in + i});
  }
}

void SdlVertexBatch::quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, SDL_Color ca, SDL_Color cb, SDL_Color cc,
                          SDL_Color cd) {
  // One visible corner is enough to keep the quad, so fades to transparent are drawn.
  if (ca.a == 0 && cb.a == 0 && cc.a == 0 && cd.a == 0) return;
  const int i = vertex(a, ca);
  vertex(b, cb);
  vertex(c, cc);
  vertex(d, cd);
  indices_.insert(indices_.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void SdlVertexBatch::texturedQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2 uvA, Vec2 uvB, Vec2 uvC,
                                  Vec2 uvD, SDL_Color color) {
  if (color.a == 0) return;
  const int i = vertex(a, color, uvA);
  vertex(b, color, uvB);
  vertex(c, color, uvC);
  vertex(d, color, uvD);
  indices_.insert(indices_.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void SdlVertexBatch::draw(SDL_Renderer* renderer, SDL_Texture* texture, std::size_t firstIndex,
                          std::size_t count) const {
  if (count == 0) return;
  SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data() + firstIndex, static_cast<int>(count));
}

void SdlVertexBatch::clear() {
  vertices_.clear();
  indices_.clear();
}

}  // namespace platform::sdl
