#pragma once

#include <SDL.h>

#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Vec2.hpp"

namespace platform::sdl {

// A frame's triangles (untextured, or quads of one texture) collected in
// renderer pixels (origin top left) and sent to SDL_RenderGeometry in a few
// ranges, so a frame of shapes costs a few draw calls instead of hundreds.
//
// Fans are built around the first rim vertex, never a centre vertex: SDL
// 2.26's software renderer takes some centre fans for axis-aligned
// rectangles and draws a diamond as two squares.
class SdlVertexBatch {
 public:
  static SDL_Color toSdl(Color c);

  // Filled convex polygon, its points moved by offset.
  void polygon(const std::vector<Vec2>& points, Vec2 offset, SDL_Color color);
  void polygon(const std::vector<Vec2>& points, SDL_Color color) { polygon(points, {}, color); }
  // The band between a convex outline and its inset (same corner count),
  // both moved by offset.
  void ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Vec2 offset,
            SDL_Color color);
  void ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, SDL_Color color) {
    ring(outer, inner, {}, color);
  }
  // Quad a-b-c-d in order around its edge, one colour per corner.
  void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, SDL_Color ca, SDL_Color cb, SDL_Color cc, SDL_Color cd);
  // Quad a-b-c-d with texture coordinates (0..1) per corner, one tint.
  void texturedQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2 uvA, Vec2 uvB, Vec2 uvC, Vec2 uvD,
                    SDL_Color color);
  // Draws the triangles of indices [firstIndex, firstIndex + count) (with the
  // texture, or untextured). The batch keeps them until clear().
  void draw(SDL_Renderer* renderer, SDL_Texture* texture, std::size_t firstIndex,
            std::size_t count) const;
  // Empties the batch; the vectors keep their capacity.
  void clear();
  std::size_t indexCount() const { return indices_.size(); }
  // What the batch holds, for a renderer that uploads it itself.
  const std::vector<SDL_Vertex>& vertexData() const { return vertices_; }
  const std::vector<int>& indexData() const { return indices_; }

 private:
  int vertex(Vec2 p, SDL_Color c, Vec2 uv = {});
  // Appends the points moved by offset, untextured, in one go; answers the
  // first one's index.
  int vertices(const std::vector<Vec2>& points, Vec2 offset, SDL_Color c);
  // Room for n more indices at the end; answers where they go.
  int* moreIndices(std::size_t n);
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace platform::sdl
