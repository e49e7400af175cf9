#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

class SdlVertexBatch;
struct GlesFunctions;

// Draws SdlRenderer's draw list straight with OpenGL ES 2 (WebGL in the
// page) on the context SDL's own GLES2 renderer made, instead of handing
// every range to SDL_RenderGeometry: SDL copies each indexed vertex into its
// queue and uploads the copies again, which was a large share of a phone's
// frame. Here a frame is one upload of one interleaved buffer (the shapes'
// vertices, then the glyphs', both SDL_Vertex: position, colour bytes,
// texture coordinates) and of one index buffer, then one draw call per range
// of the list.
//
// SDL keeps a cache of the GL state it set and skips calls it thinks are
// done. While this path is on, SDL's renderer queues no drawing of its own
// (only texture uploads, read-back and present), so its cache stays what it
// made at creation; submit() flushes SDL's queue first and leaves every state
// it touched as SDL's creation left it: attributes 0 and 1 on and 2 off, no
// scissor, a white clear colour, no program, no buffer, no texture bound
// (through SDL_GL_UnbindTexture, so SDL forgets its binding too), the whole
// drawable as the viewport.
class GlesRenderer {
 public:
  // One step of the draw list (SdlRenderer builds them).
  struct Command {
    enum Kind { kClip, kNoClip, kClear, kFill, kBlend, kShapes, kGlyphs } kind;
    int x, y, w, h;            // kClip, kFill: renderer pixels, top left origin
    unsigned char r, g, b, a;  // kClear, kFill
    bool blend;                // kBlend: on or off
    std::size_t first, count;  // kShapes, kGlyphs: the batch's index range
  };

  // Answers nullptr when renderer is not SDL's "opengles2" one, or the GL
  // lacks what this path needs; SdlRenderer then hands its list to SDL.
  // The renderer must outlive this object.
  static std::unique_ptr<GlesRenderer> create(SDL_Renderer* renderer);
  ~GlesRenderer();
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  // Draws the commands in order: untextured ranges from shapes, textured
  // ones from glyphs with atlas (an SDL texture in SDL's ARGB8888, as the
  // GLES2 renderer stores it). A fill is an opaque rectangle (a camera's
  // background), inside the clip when one is set.
  void submit(const std::vector<Command>& commands, const SdlVertexBatch& shapes,
              const SdlVertexBatch& glyphs, SDL_Texture* atlas);
  // Draw calls of the last submit().
  long drawCalls() const { return drawCalls_; }

 private:
  GlesRenderer(SDL_Renderer* renderer, std::unique_ptr<GlesFunctions> gl);
  bool compile();
  // Uploads both batches' vertices into the one vertex buffer, and their
  // indices into the index buffer when GL takes 32-bit indices.
  void upload(const SdlVertexBatch& shapes, const SdlVertexBatch& glyphs);
  // Draws indices [first, first + count) of batch, whose vertices start at
  // vertexBase in the vertex buffer.
  void drawRange(const SdlVertexBatch& batch, bool textured, std::size_t first, std::size_t count,
                 std::size_t vertexBase);

  SDL_Renderer* renderer_;  // not owned
  std::unique_ptr<GlesFunctions> gl_;
  unsigned solid_ = 0, textured_ = 0;  // programs
  int solidScale_ = -1, texturedScale_ = -1, sampler_ = -1;
  unsigned vertexBuffer_ = 0, indexBuffer_ = 0;
  std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;  // bytes
  bool wideIndices_ = false;                            // 32-bit indices available
  std::size_t glyphVertexBase_ = 0, glyphIndexBase_ = 0;
  std::vector<std::uint16_t> narrow_;  // indices as 16 bits, where 32 are not available
  int width_ = 0, height_ = 0;         // the drawable, pixels
  long drawCalls_ = 0;
};

}  // namespace platform::sdl
