#pragma once

#include <SDL.h>

#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Vec2.hpp"

namespace platform::sdl {

// Untextured triangles collected in renderer pixels (origin top left) and
// sent to SDL_RenderGeometry in one call, so a frame of shapes costs a few
// draw calls instead of hundreds.
//
// Fans are built around the first rim vertex, never a centre vertex: SDL
// 2.26's software renderer takes some centre fans for axis-aligned
// rectangles and draws a diamond as two squares.
class SdlVertexBatch {
 public:
  static SDL_Color toSdl(Color c);

  // Filled convex polygon.
  void polygon(const std::vector<Vec2>& points, SDL_Color color);
  // The band between a convex outline and its inset (same corner count).
  void ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, SDL_Color color);
  // Quad a-b-c-d in order around its edge, one colour per corner.
  void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, SDL_Color ca, SDL_Color cb, SDL_Color cc, SDL_Color cd);
  // Quad a-b-c-d with texture coordinates (0..1) per corner, one tint.
  void texturedQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2 uvA, Vec2 uvB, Vec2 uvC, Vec2 uvD,
                    SDL_Color color);
  // Draws what was collected (with texture, or untextured) and empties the
  // batch; the vectors keep their capacity. Answers the draw calls made.
  int flush(SDL_Renderer* renderer, SDL_Texture* texture = nullptr);
  bool empty() const { return indices_.empty(); }
  std::size_t triangles() const { return indices_.size() / 3; }

 private:
  int vertex(Vec2 p, SDL_Color c, Vec2 uv = {});
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace platform::sdl
