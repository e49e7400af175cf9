/*
 * Turns shapes into triangles by appending to two arrays, vertices and indices, and hands a range
 * of the indices to SDL_RenderGeometry. A shape adds its corners first, then indices that count
 * from the start of the whole batch, so both arrays must be emptied together. Reading indexCount()
 * before and after adding shapes gives the range for draw().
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

int SdlVertexBatch::vertices(const std::vector<Vec2>& points, Vec2 offset, SDL_Color c) {
  const std::size_t first = vertices_.size();
  vertices_.resize(first + points.size());
  SDL_Vertex* v = vertices_.data() + first;
  for (const Vec2 p : points) *v++ = {{p.x + offset.x, p.y + offset.y}, c, {0.0f, 0.0f}};
  return static_cast<int>(first);
}

// The pointer holds only until indices_ grows again, so callers fill all n slots at once.
int* SdlVertexBatch::moreIndices(std::size_t n) {
  const std::size_t first = indices_.size();
  indices_.resize(first + n);
  return indices_.data() + first;
}

void SdlVertexBatch::polygon(const std::vector<Vec2>& points, Vec2 offset, SDL_Color color) {
  const int n = static_cast<int>(points.size());
  if (n < 3 || color.a == 0) return;
  const int first = vertices(points, offset, color);
  // A fan over n corners has n - 2 triangles: five corners give 0-1-2, 0-2-3 and 0-3-4, nine
  // indices.
  int* out = moreIndices(static_cast<std::size_t>(3 * (n - 2)));
  for (int i = 1; i + 1 < n; ++i) {
    *out++ = first;
    *out++ = first + i;
    *out++ = first + i + 1;
  }
}

void SdlVertexBatch::ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
                          Vec2 offset, SDL_Color color) {
  const int n = static_cast<int>(outer.size());
  if (n < 3 || inner.size() != outer.size() || color.a == 0) return;
  const int o = vertices(outer, offset, color);
  const int in = vertices(inner, offset, color);
  int* out = moreIndices(static_cast<std::size_t>(6 * n));
  for (int i = 0; i < n; ++i) {
    // The last corner pairs with corner 0, which closes the band.
    const int j = i + 1 < n ? i + 1 : 0;
    out[0] = o + i, out[1] = o + j, out[2] = in + j;
    out[3] = o + i, out[4] = in + j, out[5] = in + i;
    out += 6;
  }
}

void SdlVertexBatch::quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, SDL_Color ca, SDL_Color cb, SDL_Color cc,
                          SDL_Color cd) {
  // One visible corner is enough to keep the quad, so a fade to transparent still draws.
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
  // All vertices go along whatever the range, since the indices are absolute.
  SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data() + firstIndex, static_cast<int>(count));
}

void SdlVertexBatch::clear() {
  vertices_.clear();
  indices_.clear();
}

}  // namespace platform::sdl
