#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Vec2.hpp"
#include "platform/sdl/GlesRenderer.hpp"
#include "platform/sdl/SdlTextCache.hpp"
#include "platform/ui/TextPlacement.hpp"

struct SDL_Renderer;

namespace platform {
struct Color;
class Camera;
class CanvasScaler;
class Engine;
class GameObject;
class Image;
class Label;
class LineRenderer;
class ParticleBurst;
class Slider;
class SpriteRenderer;
class TextMesh;
class Widget;
}  // namespace platform

namespace platform::sdl {

class SdlVertexBatch;

// Draws the engine's scene with an SDL renderer, once a frame after
// Engine::frame. Knows the drawing components only, nothing of the game.
//
// Order: the whole target is cleared black (what no camera covers stays
// black); then each enabled camera of an active object in ascending depth
// clears its viewport when it clears and draws the objects of the layers in
// its culling mask: sprites, lines, particle bursts and world text, sorted by
// sortingOrder, then by z with larger z first (the camera sits at negative z
// looking along +z, so larger z is farther), then scene order. Last, the
// screen-space widgets by order, then scene order: image, slider, label.
//
// Coordinates: the engine's screen size is the renderer's output in pixels;
// cameras and widgets work with the origin at the bottom left, SDL at the top
// left, so every point is flipped once here.
class SdlRenderer {
 public:
  struct Stats {
    long frames = 0;
    long drawCalls = 0;  // geometry and glyph batches
    long triangles = 0;
    // Glyph lookups: found in the atlas, and rasterised.
    long textHits = 0, textMisses = 0;
  };

  // Answers nullptr and sets error (one line naming the font path) when the
  // font cannot be loaded. The renderer must outlive this object.
  static std::unique_ptr<SdlRenderer> create(SDL_Renderer* renderer, const std::string& fontPath,
                                             std::string& error);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // build(), then submit().
  void draw(const Engine& engine);
  // The frame's draw list: geometry, glyph quads and clip changes, in order,
  // with no SDL drawing call yet (glyphs new to the atlas are uploaded).
  void build(const Engine& engine);
  // Hands the draw list to the GL path where SDL made an OpenGL ES 2
  // context and the build has the path (GlesRenderer), else to SDL's
  // renderer. Nothing is presented.
  void submit();
  // Whether the draw list goes to the GL path.
  bool drawsWithGles() const { return gles_ != nullptr; }
  Stats stats() const;
  // The number of glyphs in the atlas.
  std::size_t glyphsCached() const;

 private:
  struct Item;
  struct View;
  // One step of the draw list.
  using Command = GlesRenderer::Command;
  struct CameraRef {
    const Camera* camera;
    int sequence;  // scene order, for a stable sort
  };
  SdlRenderer(SDL_Renderer* renderer, std::unique_ptr<SdlTextCache> text,
              std::unique_ptr<GlesRenderer> gles);
  void collect(const Engine& engine);
  void collect(const GameObject& object, int& sequence);
  void drawCamera(const Camera& camera, Vec2 screen);
  void drawSprite(const View& view, const SpriteRenderer& sprite);
  void drawLine(const View& view, const LineRenderer& line);
  void drawParticles(const View& view, const ParticleBurst& burst);
  void drawWorldText(const View& view, const TextMesh& text);
  void drawCanvas(const CanvasScaler& canvas);
  void drawImage(const Widget& widget, const Image& image, const CanvasScaler& canvas);
  void drawSlider(const Widget& widget, const Slider& slider, const CanvasScaler& canvas);
  void drawLabel(const Widget& widget, const Label& label, const CanvasScaler& canvas);
  // The placed lines of one text (TextPlacement), in colour.
  void drawLines(const Color& color);
  // One line, its pen starting where TextPlacement put it.
  void drawTextLine(const TextPlacement::Line& line, const Color& color);
  // The batch for untextured geometry. Glyphs queued before go out first,
  // so the drawing order stays the scene's.
  SdlVertexBatch& shapes();
  void flushShapes();
  void flushGlyphs();
  void flushRange(Command::Kind kind, const SdlVertexBatch& batch, std::size_t& flushed);
  void flush();
  void push(Command c) { commands_.push_back(c); }
  // A circle's corners on the unit circle, made once per corner count.
  const std::vector<Vec2>& unitCircle(int corners);

  SDL_Renderer* renderer_;  // not owned
  std::unique_ptr<SdlTextCache> text_;
  std::unique_ptr<GlesRenderer> gles_;  // null: SDL draws the list
  std::unique_ptr<SdlVertexBatch> batch_;       // untextured geometry
  std::unique_ptr<SdlVertexBatch> glyphBatch_;  // quads of the glyph atlas
  // Everything below is rebuilt every frame into the same storage: a steady
  // frame allocates nothing.
  std::vector<Item> items_;    // world drawables of the frame, in scene order
  std::vector<Item> sorted_;   // one camera's share, sorted
  std::vector<Item> widgets_;  // canvas drawables
  std::vector<CameraRef> cameras_;
  std::vector<Vec2> local_, outline_, inner_;
  std::vector<std::vector<Vec2>> unitCircles_;  // by corner count
  std::vector<SdlTextCache::GlyphQuad> glyphQuads_;
  std::vector<TextPlacement::Line> textLines_;
  std::vector<Command> commands_;
  std::size_t shapesFlushed_ = 0, glyphsFlushed_ = 0;  // indices already in commands_
  Stats stats_;
  float stepAlpha_ = 1.0f;  // of the frame being drawn (Time::stepAlpha)
};

}  // namespace platform::sdl
