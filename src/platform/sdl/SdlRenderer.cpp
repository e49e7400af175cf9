/*
 * Turns the engine's scene into a flat list of draw commands over two vertex batches, one for
 * shapes and one for glyphs, then plays that list through GlesRenderer or SDL. draw() is build()
 * followed by submit(): build() resets the list and batches, collects the enabled drawables with
 * their sort keys, and records the cameras by depth and the canvas over them. Place in the list is
 * paint order, so each batch is flushed before the other one fills. Clip and blend commands act on
 * what follows them, so queued geometry has to be flushed before they change. A full glyph atlas
 * makes build() submit early.
 */
#include "platform/sdl/SdlRenderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/FontMetrics.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/ParticleBurst.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextLayout.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/sdl/ConvexOutline.hpp"
#include "platform/sdl/SdlTextCache.hpp"
#include "platform/sdl/SdlVertexBatch.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Widget.hpp"

namespace platform::sdl {
namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
// Border rings are this much darker than the fill: a dark rim hides the
// stair-steps of an edge drawn without anti-aliasing.
constexpr float kBorderShade = 0.55f;

// Alpha is kept, so a translucent sprite gets an equally translucent rim.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Counterclockwise where y points up. The same formula applied to pixels with y down turns
// clockwise: with cosA 0 and sinA 1, (1, 0) becomes (0, 1), which is below the centre on screen.
Vec2 rotate(Vec2 p, float cosA, float sinA) {
  return {p.x * cosA - p.y * sinA, p.x * sinA + p.y * cosA};
}

// A rectangle in renderer pixels (top left origin), from a canvas rectangle.
struct PixelRect {
  Vec2 centre;
  Vec2 half;
};

// The canvas gives window positions from the bottom, so y is flipped here: in a window 720 high, y
// 100 becomes 620. Sizes need the scale but no flip.
PixelRect canvasRect(const Widget& w, const CanvasScaler& canvas) {
  const float s = canvas.scale();
  const Vec2 c = canvas.canvasToWindow(w.center);
  return {{c.x, canvas.window().y - c.y}, {w.size.x * 0.5f * s, w.size.y * 0.5f * s}};
}

// Replaces what out held. Below half a pixel of radius the four plain corners do; otherwise the
// box is outlined about the origin and moved to the centre afterwards.
void roundedRect(const PixelRect& r, float radius, std::vector<Vec2>& out) {
  out.clear();
  if (radius < 0.5f) {
    out.push_back({r.centre.x - r.half.x, r.centre.y - r.half.y});
    out.push_back({r.centre.x + r.half.x, r.centre.y - r.half.y});
    out.push_back({r.centre.x + r.half.x, r.centre.y + r.half.y});
    out.push_back({r.centre.x - r.half.x, r.centre.y + r.half.y});
    return;
  }
  Sprite::roundedBox("", r.half * 2.0f, radius).outline(out);
  for (Vec2& p : out) p = r.centre + p;
}

}  // namespace

// One drawable of the frame, with the keys it sorts by.
struct SdlRenderer::Item {
  // Picks the static_cast in the draw loop, so it must match the real type behind component.
  enum Kind { kSprite, kLine, kParticles, kText, kWidget } kind;
  int order;
  // World depth for scene items; widgets carry 0 and do not sort by it.
  float z;
  int sequence;  // scene order
  int index;     // order of collection: the last key, so sorts are stable
  // Tested against a camera's culling mask; drawCanvas() does not look at it.
  int layer;
  // Borrowed from the scene for the frame; the next collect() drops it.
  const Component* component;
};

// A camera's mapping from world units to renderer pixels.
struct SdlRenderer::View {
  Vec2 origin;  // pixels (bottom left origin) of the camera's position
  Vec2 camera;  // the camera's world position
  // One scale serves both axes, so a world circle stays round in pixels.
  float pixelsPerUnit;
  float screenHeight;
  // With origin (640, 360), the camera at (0, 0), 100 pixels a unit and a screen 720 high, world
  // (1, 2) lands at x 740 and y 720 - 560 = 160.
  Vec2 toPixels(float x, float y) const {
    return {origin.x + (x - camera.x) * pixelsPerUnit,
            screenHeight - (origin.y + (y - camera.y) * pixelsPerUnit)};
  }
};

// Only a failed text cache makes this fail, since there is no drawing without a font. A null gles
// is a normal result and leaves submit() on SDL's path.
std::unique_ptr<SdlRenderer> SdlRenderer::create(SDL_Renderer* renderer,
                                                 const std::string& fontPath, std::string& error) {
  auto text = SdlTextCache::create(renderer, fontPath, error);
  if (!text) return nullptr;
  std::unique_ptr<GlesRenderer> gles;
#if SHAPEFALL_GLES_PATH
  // SHAPEFALL_DRAW=sdl keeps SDL's own path, to compare the two.
  const char* draw = SDL_getenv("SHAPEFALL_DRAW");
  if (!draw || std::string_view(draw) != "sdl") gles = GlesRenderer::create(renderer);
#endif
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, std::move(text), std::move(gles)));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::unique_ptr<SdlTextCache> text,
                         std::unique_ptr<GlesRenderer> gles)
    : renderer_(renderer),
      text_(std::move(text)),
      gles_(std::move(gles)),
      batch_(std::make_unique<SdlVertexBatch>()),
      glyphBatch_(std::make_unique<SdlVertexBatch>()) {}

SdlRenderer::~SdlRenderer() = default;

// The text counts are read from the cache at the moment of the call; build() adds to the others
// without resetting them, so they run on from frame to frame.
SdlRenderer::Stats SdlRenderer::stats() const {
  Stats s = stats_;
  s.textHits = text_->hits();
  s.textMisses = text_->misses();
  return s;
}

std::size_t SdlRenderer::glyphsCached() const { return text_->size(); }

void SdlRenderer::collect(const Engine& engine) {
  items_.clear();
  widgets_.clear();
  cameras_.clear();
  // Counts objects as they are walked, skipped ones included, and so ranks items by their place in
  // the scene.
  int sequence = 0;
  // Two references: small enough for std::function to hold without allocating.
  engine.forEachObject([this, &sequence](const GameObject& o) { collect(o, sequence); });
  // Sorted by their keys with the collection order last: stable without the
  // buffer std::stable_sort would allocate.
  std::sort(cameras_.begin(), cameras_.end(), [](const CameraRef& a, const CameraRef& b) {
    // Lower depth is drawn first, so a camera of higher depth paints over it where their
    // rectangles overlap.
    if (a.camera->depth != b.camera->depth) return a.camera->depth < b.camera->depth;
    return a.sequence < b.sequence;
  });
  std::sort(widgets_.begin(), widgets_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.index < b.index;
  });
}

// One object, in scene order (Engine::forEachObject walks depth first).
void SdlRenderer::collect(const GameObject& o, int& sequence) {
  // Objects that are inactive or about to be destroyed add nothing, whatever their components say.
  if (!o.destroyPending() && o.activeInHierarchy()) {
    const float z = o.position().z;
    auto add = [&](std::vector<Item>& to, Item::Kind kind, int order, float depth,
                   const Component* c) {
      // The list's size before the push becomes the item's index: 0 for the first, 1 for the next.
      // That makes the index unique within its list and a final tie-breaker.
      to.push_back({kind, order, depth, sequence, static_cast<int>(to.size()), o.layer(), c});
    };
    // A component goes to the first type it matches, but an object may add several items, such as
    // a sprite and a text. They share z, layer and sequence.
    for (const auto& c : o.components()) {
      const Component* comp = c.get();
      if (auto* s = componentAs<SpriteRenderer>(comp)) {
        if (s->enabled()) add(items_, Item::kSprite, s->sortingOrder, z, s);
      } else if (auto* t = componentAs<TextMesh>(comp)) {
        if (t->enabled()) add(items_, Item::kText, t->sortingOrder, z, t);
      } else if (auto* l = componentAs<LineRenderer>(comp)) {
        if (l->enabled()) add(items_, Item::kLine, l->sortingOrder, z, l);
      } else if (auto* p = componentAs<ParticleBurst>(comp)) {
        if (p->enabled()) add(items_, Item::kParticles, p->sortingOrder, z, p);
      } else if (auto* w = componentAs<Widget>(comp)) {
        // The widget's own switch only takes it out of pointer routing; what
        // shows is up to its image, slider and label switches.
        add(widgets_, Item::kWidget, w->order, 0.0f, w);
      } else if (auto* cam = componentAs<Camera>(comp)) {
        if (cam->enabled()) cameras_.push_back({cam, sequence});
      }
    }
  }
  ++sequence;
}

// The split is not strict: when the glyph atlas fills up, build() has already submitted the first
// part of the frame.
void SdlRenderer::draw(const Engine& engine) {
  build(engine);
  submit();
}

void SdlRenderer::build(const Engine& engine) {
  const Vec2 screen = engine.screenSize();
  // Bodies are drawn between their last two physics poses: physics steps at
  // 50 Hz, the screen shows 60 or more frames a second.
  stepAlpha_ = engine.time().stepAlpha();
  commands_.clear();
  batch_->clear();
  glyphBatch_->clear();
  // These are positions in the batches' index lists, so they restart together with the batches. A
  // stale mark beyond the new count would make the unsigned subtraction in flushRange() wrap
  // around.
  shapesFlushed_ = glyphsFlushed_ = 0;
  collect(engine);
  Command c{};
  c.kind = Command::kNoClip;
  push(c);
  c.kind = Command::kClear;
  // Red, green and blue are zero from the initialiser, so whatever no camera covers comes out
  // opaque black.
  c.a = 255;
  push(c);
  for (const CameraRef& cam : cameras_) drawCamera(*cam.camera, screen);
  // Without this the last camera's rectangle would cut off the canvas.
  c.kind = Command::kNoClip;
  push(c);
  drawCanvas(engine.canvas());
  flush();
  ++stats_.frames;
}

// Empties the command list but leaves the batches and their flushed marks alone. After an early
// submit, build() keeps appending, and later commands refer to index ranges behind those already
// drawn.
void SdlRenderer::submit() {
  if (gles_) {
    gles_->submit(commands_, *batch_, *glyphBatch_, text_->texture());
    commands_.clear();
    return;
  }
  for (const Command& c : commands_) {
    // Only clip and fill commands read the rectangle; for the other kinds its values mean nothing.
    const SDL_Rect rect{c.x, c.y, c.w, c.h};
    switch (c.kind) {
      case Command::kClip:
        SDL_RenderSetClipRect(renderer_, &rect);
        break;
      case Command::kNoClip:
        SDL_RenderSetClipRect(renderer_, nullptr);
        break;
      case Command::kClear:
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
        break;
      case Command::kFill:
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &rect);
        break;
      case Command::kBlend:
        SDL_SetRenderDrawBlendMode(renderer_, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        break;
      case Command::kShapes:
        batch_->draw(renderer_, nullptr, c.first, c.count);
        break;
      case Command::kGlyphs:
        glyphBatch_->draw(renderer_, text_->texture(), c.first, c.count);
        break;
    }
  }
  commands_.clear();
}

// Every shape goes through here, because pending glyphs must enter the list before newer geometry.
// Ask again for each shape instead of keeping the reference across text drawing, or that flush is
// missed.
SdlVertexBatch& SdlRenderer::shapes() {
  flushGlyphs();
  return *batch_;
}

void SdlRenderer::flushShapes() { flushRange(Command::kShapes, *batch_, shapesFlushed_); }

void SdlRenderer::flushGlyphs() { flushRange(Command::kGlyphs, *glyphBatch_, glyphsFlushed_); }

// A flush ends a range of a batch in the draw list: the indices queued since
// the last flush of that batch become one command.
void SdlRenderer::flushRange(Command::Kind kind, const SdlVertexBatch& batch,
                             std::size_t& flushed) {
  // With 300 indices flushed and 480 in the batch, the command covers 180 from index 300, counts
  // as 60 triangles and moves the mark to 480.
  const std::size_t n = batch.indexCount() - flushed;
  // An empty range adds no command, which lets callers flush freely without raising the draw call
  // count.
  if (n == 0) return;
  Command c{};
  c.kind = kind;
  c.first = flushed;
  c.count = n;
  push(c);
  flushed += n;
  stats_.triangles += static_cast<long>(n / 3);
  ++stats_.drawCalls;
}

void SdlRenderer::flush() {
  // At most one of them holds anything: each flushes the other before it fills.
  flushShapes();
  flushGlyphs();
}

// The table is indexed by corner count and each circle is built on first request. Use the result
// before the next call, which may resize the table. corners must not be negative.
const std::vector<Vec2>& SdlRenderer::unitCircle(int corners) {
  const auto n = static_cast<std::size_t>(corners);
  if (unitCircles_.size() <= n) unitCircles_.resize(n + 1);
  std::vector<Vec2>& pts = unitCircles_[n];
  if (pts.empty()) ConvexOutline::circle(corners, 1.0f, pts);
  return pts;
}

void SdlRenderer::drawCamera(const Camera& camera, Vec2 screen) {
  const ViewRect& r = camera.rect;
  const float vx = r.x * screen.x, vy = r.y * screen.y;
  const float vw = r.width * screen.x, vh = r.height * screen.y;
  // The camera's rectangle is in fractions of the screen from the bottom left. On 1280 by 720, x
  // 0.5, y 0, width 0.5 and height 0.5 give a clip at (640, 360) of 640 by 360, the lower right
  // quarter.
  const SDL_Rect clip{static_cast<int>(std::lround(vx)),
                      static_cast<int>(std::lround(screen.y - (vy + vh))),
                      static_cast<int>(std::lround(vw)), static_cast<int>(std::lround(vh))};
  // Leaves before any command is pushed, so a camera without area or view size costs nothing and
  // its background is not filled either.
  if (clip.w <= 0 || clip.h <= 0 || camera.orthographicSize <= 0.0f) return;
  Command cmd{};
  cmd.kind = Command::kClip;
  cmd.x = clip.x, cmd.y = clip.y, cmd.w = clip.w, cmd.h = clip.h;
  push(cmd);
  if (camera.clearsColor) {
    // SDL_RenderClear would ignore the clip rectangle; a fill honours it.
    const SDL_Color c = SdlVertexBatch::toSdl(camera.clearColor);
    cmd.kind = Command::kBlend;
    // With blending off the background replaces what lies beneath, even when its colour is partly
    // transparent.
    cmd.blend = false;
    push(cmd);
    // The fill reuses the clip's x, y, w and h, which are still in cmd.
    cmd.kind = Command::kFill;
    cmd.r = c.r, cmd.g = c.g, cmd.b = c.b, cmd.a = c.a;
    push(cmd);
  }
  cmd.kind = Command::kBlend;
  cmd.blend = true;
  push(cmd);

  const Vec3 at = camera.gameObject().position();
  const Vec2 origin = camera.worldToScreen(at);
  // The scale is measured by projecting a point one unit to the right: if the camera's position
  // lands at x 640 and that point at 740, a unit is 100 pixels.
  const Vec2 unit = camera.worldToScreen({at.x + 1.0f, at.y, at.z});
  const View view{origin, at.xy(), unit.x - origin.x, screen.y};

  sorted_.clear();
  // The range test comes first because shifting a 32-bit mask by 32 or more, or by a negative
  // count, is undefined. A mask of 5 lets layers 0 and 2 through.
  for (const Item& it : items_)
    if (it.layer >= 0 && it.layer < 32 && (camera.cullingMask >> it.layer) & 1u)
      sorted_.push_back(it);
  // Later items paint over earlier ones: low sorting order first, then larger z, then scene order,
  // then collection order. No two items compare equal, so the picture does not flicker between
  // ties.
  std::sort(sorted_.begin(), sorted_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    if (a.sequence != b.sequence) return a.sequence < b.sequence;
    return a.index < b.index;
  });
  for (const Item& it : sorted_) {
    switch (it.kind) {
      case Item::kSprite:
        drawSprite(view, static_cast<const SpriteRenderer&>(*it.component));
        break;
      case Item::kLine:
        drawLine(view, static_cast<const LineRenderer&>(*it.component));
        break;
      case Item::kParticles:
        drawParticles(view, static_cast<const ParticleBurst&>(*it.component));
        break;
      case Item::kText:
        drawWorldText(view, static_cast<const TextMesh&>(*it.component));
        break;
      // Widgets are collected into their own list and never reach this one.
      case Item::kWidget:
        break;
    }
  }
  // Ends the ranges while this camera's clip still applies; left queued, they would be recorded
  // after the next clip command.
  flush();
}

void SdlRenderer::drawSprite(const View& view, const SpriteRenderer& s) {
  if (s.color.a <= 0.0f) return;
  const GameObject& o = s.gameObject();
  const Vec3 pos = o.drawPosition(stepAlpha_);
  const Vec3 scale = o.lossyScale();
  const float rotation = o.rotation();
  SpriteOutlineCache& cache = s.outlineCache;
  // The cached outline is in pixels about the sprite's centre. Position and colour are not part of
  // the key, so a sprite that only moves or fades reuses it; a turn, a resize or a zoom rebuilds
  // it.
  if (!cache.matches(s.sprite, scale.xy(), rotation, view.pixelsPerUnit)) {
    cache.remember(s.sprite, scale.xy(), rotation, view.pixelsPerUnit);
    const float a = rotation * kDegrees;
    const float cosA = std::cos(a), sinA = std::sin(a);
    // The larger axis decides the number of corners, so a stretched circle has enough of them
    // along its long side.
    const float radiusPixels =
        s.sprite.radius * std::max(std::fabs(scale.x), std::fabs(scale.y)) * view.pixelsPerUnit;
    // Local outline: a circle from the cached unit circle, a polygon as it is.
    const std::vector<Vec2>* local = &s.sprite.points;
    float unit = 1.0f;
    if (s.sprite.kind == Sprite::Kind::Circle) {
      local = &unitCircle(ConvexOutline::circleSegments(radiusPixels));
      // The shared circle has radius 1, so the sprite's radius is applied as a factor; the other
      // kinds bring points at their own size and keep the factor 1.
      unit = s.sprite.radius;
    } else if (s.sprite.kind != Sprite::Kind::Polygon) {
      s.sprite.outline(local_);
      local = &local_;
    }
    // Pixels about the centre, y down as on screen.
    cache.outline.clear();
    for (Vec2 p : *local) {
      const Vec2 w = rotate({p.x * unit * scale.x, p.y * unit * scale.y}, cosA, sinA);
      // y is negated after the rotation, so a positive angle still turns the sprite
      // counterclockwise on screen.
      cache.outline.push_back({w.x * view.pixelsPerUnit, -w.y * view.pixelsPerUnit});
    }
    // The geometric mean gives one rim width for uneven scales: border 0.1 at scale 4 by 1 and 50
    // pixels a unit is 0.1 * 2 * 50 = 10 pixels.
    const float borderPixels =
        s.sprite.border * std::sqrt(std::fabs(scale.x * scale.y)) * view.pixelsPerUnit;
    if (borderPixels >= 0.75f)
      ConvexOutline::inset(cache.outline, borderPixels, cache.inner);
    else
      cache.inner.clear();
  }
  const Vec2 centre = view.toPixels(pos.x, pos.y);
  // An empty inner outline stands for no rim, and the whole shape is then filled in the plain
  // colour.
  if (!cache.inner.empty()) {
    shapes().ring(cache.outline, cache.inner, centre,
                  SdlVertexBatch::toSdl(shade(s.color, kBorderShade)));
    shapes().polygon(cache.inner, centre, SdlVertexBatch::toSdl(s.color));
  } else {
    shapes().polygon(cache.outline, centre, SdlVertexBatch::toSdl(s.color));
  }
}

void SdlRenderer::drawLine(const View& view, const LineRenderer& line) {
  if (line.points.size() < 2) return;
  const GameObject& o = line.gameObject();
  const Vec3 pos = o.drawPosition(stepAlpha_);
  const Vec3 scale = o.lossyScale();
  const float a = o.rotation() * kDegrees;
  const float cosA = std::cos(a), sinA = std::sin(a);
  outline_.clear();
  for (Vec2 p : line.points) {
    // World-space points ignore the object's position, scale and rotation.
    if (line.worldSpace) {
      outline_.push_back(view.toPixels(p.x, p.y));
      continue;
    }
    const Vec2 w = rotate({p.x * scale.x, p.y * scale.y}, cosA, sinA);
    outline_.push_back(view.toPixels(pos.x + w.x, pos.y + w.y));
  }
  float total = 0.0f;
  for (std::size_t i = 1; i < outline_.size(); ++i)
    total += (outline_[i] - outline_[i - 1]).length();
  // The colour blend divides by the total, so a line whose points all coincide has to stop here.
  if (total <= 0.0f) return;
  // Thinner than a pixel flickers in and out; keep a hairline.
  const float half = std::max(0.5f, line.width * view.pixelsPerUnit * 0.5f);
  const float dash = line.dash * view.pixelsPerUnit;

  // s0 and s1 are distances along the whole line and segStart is where this segment begins. With a
  // total of 200 and a segment from 120, a piece from 130 to 150 lies 10 to 30 pixels into the
  // segment and takes the colours at 0.65 and 0.75.
  auto piece = [&](Vec2 from, Vec2 dir, Vec2 normal, float s0, float s1, float segStart) {
    const Vec2 p0 = from + dir * (s0 - segStart), p1 = from + dir * (s1 - segStart);
    const SDL_Color c0 =
        SdlVertexBatch::toSdl(Color::lerp(line.startColor, line.endColor, s0 / total));
    const SDL_Color c1 =
        SdlVertexBatch::toSdl(Color::lerp(line.startColor, line.endColor, s1 / total));
    shapes().quad(p0 + normal, p1 + normal, p1 - normal, p0 - normal, c0, c1, c1, c0);
  };
  float walked = 0.0f;
  for (std::size_t i = 1; i < outline_.size(); ++i) {
    const Vec2 from = outline_[i - 1];
    const Vec2 d = outline_[i] - from;
    const float len = d.length();
    // A repeated point has no direction and would divide by zero; walked stays correct because
    // nothing was added.
    if (len <= 0.0f) continue;
    const Vec2 dir = d * (1.0f / len);
    const Vec2 normal{-dir.y * half, dir.x * half};
    const float end = walked + len;
    // Dashes of half a pixel or less are drawn solid, which also keeps a zero period out of the
    // division below.
    if (dash <= 0.5f) {
      piece(from, dir, normal, walked, end, walked);
    } else {
      // Dashes continue across corners: the pattern runs along the whole line.
      // Stepping by dash index, not by accumulated length, so rounding can
      // never stall the walk.
      const float period = 2.0f * dash;
      // With dash 10 the period is 20. A segment from 25 to 60 starts at k 1 and draws 25 to 30,
      // then 40 to 50 at k 2, and stops at k 3, where 60 reaches the end.
      for (float k = std::floor(walked / period);; k += 1.0f) {
        const float on = std::max(walked, k * period), off = std::min(end, k * period + dash);
        if (k * period >= end) break;
        // A segment that begins inside a gap gets off before on for its first k: from 35, k 1
        // yields on 35 and off 30, and nothing is drawn.
        if (off > on) piece(from, dir, normal, on, off, walked);
      }
    }
    walked = end;
  }
}

// What is left of the burst fades the alpha and shrinks the squares together. The object gives
// only its position; its scale and rotation are not applied.
void SdlRenderer::drawParticles(const View& view, const ParticleBurst& burst) {
  const float left = burst.remaining();
  if (left <= 0.0f) return;
  Color c = burst.color;
  c.a *= left;
  const SDL_Color sc = SdlVertexBatch::toSdl(c);
  const Vec3 pos = burst.gameObject().drawPosition(stepAlpha_);
  for (const ParticleBurst::Particle& p : burst.particles()) {
    // Shrink a little as they fade, so a burst ends in sparks, not squares.
    const float h = p.size * (0.55f + 0.45f * left) * 0.5f;
    const float a = p.spin * kDegrees;
    // u and v are perpendicular and h long, so the corners at centre plus or minus each form a
    // turned square with sides of 2h.
    const Vec2 u = Vec2{std::cos(a), std::sin(a)} * h, v{-u.y, u.x};
    const float cx = pos.x + p.offset.x, cy = pos.y + p.offset.y;
    shapes().quad(view.toPixels(cx + u.x + v.x, cy + u.y + v.y),
                  view.toPixels(cx - u.x + v.x, cy - u.y + v.y),
                  view.toPixels(cx - u.x - v.x, cy - u.y - v.y),
                  view.toPixels(cx + u.x - v.x, cy + u.y - v.y), sc, sc, sc, sc);
  }
}

void SdlRenderer::drawWorldText(const View& view, const TextMesh& t) {
  if (t.text.empty() || t.color.a <= 0.0f) return;
  const GameObject& o = t.gameObject();
  const Vec3 pos = o.drawPosition(stepAlpha_);
  const Vec3 scale = o.lossyScale();
  // The vertical scale sets the letter size and divides the wrap width, so zero has to return
  // first. A maxWidth of 6 at scale 2 by 1 leaves a room of 12 in the text's own units.
  const float sy = std::fabs(scale.y);
  if (sy <= 0.0f) return;
  // Laid out in the object's own units; a scale that is not square only
  // changes the room across.
  const float box = t.maxWidth * std::fabs(scale.x) / sy;
  const TextLayout& layout = t.layout(box);
  // The rotation is negated because objects turn counterclockwise and text lines turn clockwise
  // for a positive angle. textLines_ is scratch space, so it has to be drawn before another text
  // is placed.
  TextPlacement::block(layout, view.toPixels(pos.x, pos.y), sy * view.pixelsPerUnit, box,
                       Label::Align::Center, -o.rotation(), textLines_);
  drawLines(t.color);
}

void SdlRenderer::drawLines(const Color& color) {
  if (color.a <= 0.0f) return;
  for (const TextPlacement::Line& line : textLines_) drawTextLine(line, color);
}

void SdlRenderer::drawTextLine(const TextPlacement::Line& line, const Color& color) {
  const FontMetrics& metrics = FontMetrics::shipped();
  SdlTextCache::Run run;
  SdlTextCache::Layout result = text_->layout(line.text, line.cap, metrics, run, glyphQuads_);
  if (result == SdlTextCache::Layout::AtlasFull) {
    // The queued glyphs still read the atlas: hand them to SDL before it is
    // refilled.
    flush();
    submit();
    text_->clear();
    result = text_->layout(line.text, line.cap, metrics, run, glyphQuads_);
  }
  // The layout is retried just once, on an emptied atlas. A line that still does not fit is left
  // out, so it cannot cause endless refills.
  if (result != SdlTextCache::Layout::Ok) return;
  flushShapes();  // keep the order with the geometry drawn before
  // Scaling the cached glyphs of the nearest rasterised size to the wanted
  // one keeps the cache hit.
  const float k = line.cap / run.capHeight;
  // Raises the quads so that the middle of the capitals falls on line.start.y. A wanted height of
  // 30 from a run of 24 makes k 1.25, and a capCentre of 16 then puts the top 20 pixels above the
  // start.
  const Vec2 topLeft{line.start.x, line.start.y - run.capCentre * k};
  // Turned about the pivot, clockwise on screen for a positive angle.
  const float a = line.angleDegrees * kDegrees;
  const float cosA = std::cos(a), sinA = std::sin(a);
  const Vec2 pivot = line.pivot;
  // Takes a point in the run's own pixels, scales it, moves it to the line and only then turns it,
  // so all glyphs swing about one shared pivot.
  auto place = [&](float x, float y) {
    const Vec2 p = Vec2{topLeft.x + x * k, topLeft.y + y * k} - pivot;
    return pivot + rotate(p, cosA, sinA);
  };
  const SDL_Color c = SdlVertexBatch::toSdl(color);
  for (const SdlTextCache::GlyphQuad& q : glyphQuads_)
    glyphBatch_->texturedQuad(place(q.x, q.y), place(q.x + q.w, q.y), place(q.x + q.w, q.y + q.h),
                              place(q.x, q.y + q.h), {q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1},
                              {q.u0, q.v1}, c);
}

void SdlRenderer::drawCanvas(const CanvasScaler& canvas) {
  Command blend{};
  blend.kind = Command::kBlend;
  blend.blend = true;
  // Needed even though cameras switch blending on: with no camera drawn, nothing else in the list
  // has set it.
  push(blend);
  for (const Item& it : widgets_) {
    const auto& w = static_cast<const Widget&>(*it.component);
    // A switched-off Image hides its widget's own label with it (and the
    // event system no longer presses it).
    bool imageOff = false;
    // Images and sliders are painted in component order. The label waits until after the loop,
    // which puts it on top and lets a disabled Image found anywhere in the list hide it.
    for (const auto& c : w.gameObject().components()) {
      if (auto* image = componentAs<Image>(c.get())) {
        if (image->enabled())
          drawImage(w, *image, canvas);
        else
          imageOff = true;
      } else if (auto* slider = componentAs<Slider>(c.get()); slider && slider->enabled()) {
        drawSlider(w, *slider, canvas);
      }
    }
    if (auto* label = w.gameObject().getComponent<Label>(); label && label->enabled() && !imageOff)
      drawLabel(w, *label, canvas);
  }
  flush();
}

void SdlRenderer::drawImage(const Widget& w, const Image& image, const CanvasScaler& canvas) {
  const PixelRect r = canvasRect(w, canvas);
  if (!image.hasSprite) {
    roundedRect(r, image.cornerRadius * canvas.scale(), outline_);
    shapes().polygon(outline_, SdlVertexBatch::toSdl(image.color));
    return;
  }
  // The picture fitted into the rectangle, keeping its proportions.
  ConvexOutline::of(image.sprite, std::min(r.half.x, r.half.y), local_);
  const std::vector<Vec2>& local = local_;
  if (local.size() < 3) return;
  Vec2 lo = local[0], hi = local[0];
  for (Vec2 p : local) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const Vec2 extent = hi - lo;
  // A flat outline has no proportions to fit and would divide by zero below.
  if (extent.x <= 0.0f || extent.y <= 0.0f) return;
  // The tighter direction wins: a picture of 80 by 80 in a rectangle of 100 by 40 gets min(1.25,
  // 0.5) = 0.5 and is drawn 40 by 40.
  const float k = std::min(2.0f * r.half.x / extent.x, 2.0f * r.half.y / extent.y);
  // The middle of the bounding box goes to the widget's centre, not the sprite's origin, so a
  // lopsided picture still sits centred.
  const Vec2 mid = (lo + hi) * 0.5f;
  outline_.clear();
  for (Vec2 p : local)
    outline_.push_back({r.centre.x + (p.x - mid.x) * k, r.centre.y - (p.y - mid.y) * k});
  const float border = image.sprite.border * k;
  if (border >= 0.75f) {
    ConvexOutline::inset(outline_, border, inner_);
    shapes().ring(outline_, inner_, SdlVertexBatch::toSdl(shade(image.spriteColor, kBorderShade)));
    shapes().polygon(inner_, SdlVertexBatch::toSdl(image.spriteColor));
  } else {
    shapes().polygon(outline_, SdlVertexBatch::toSdl(image.spriteColor));
  }
}

void SdlRenderer::drawSlider(const Widget& w, const Slider& slider, const CanvasScaler& canvas) {
  PixelRect r = canvasRect(w, canvas);
  if (slider.barHeight > 0.0f)
    r.half.y = std::min(r.half.y, slider.barHeight * 0.5f * canvas.scale());
  // Half the shorter side makes the ends of the bar full half circles.
  const float radius = std::min(r.half.x, r.half.y);
  roundedRect(r, radius, outline_);
  shapes().polygon(outline_, SdlVertexBatch::toSdl(slider.background));
  // A bar 200 pixels wide at a value of 0.25 shows its left 50 pixels.
  const float filled = 2.0f * r.half.x * slider.normalized();
  if (filled <= 0.0f) return;
  // The full rounded bar in the fill colour, clipped at the value: the fill
  // keeps the bar's round ends at any value.
  flush();
  // Rounded outwards so no edge pixel is lost. The extra row makes up for flooring the top: a bar
  // from 10.6 to 18.6 would otherwise be cut at 18.
  const SDL_Rect clip{static_cast<int>(std::floor(r.centre.x - r.half.x)),
                      static_cast<int>(std::floor(r.centre.y - r.half.y)),
                      static_cast<int>(std::ceil(filled)),
                      static_cast<int>(std::ceil(2.0f * r.half.y)) + 1};
  Command cmd{};
  cmd.kind = Command::kClip;
  cmd.x = clip.x, cmd.y = clip.y, cmd.w = clip.w, cmd.h = clip.h;
  push(cmd);
  shapes().polygon(outline_, SdlVertexBatch::toSdl(slider.fill));
  // The fill must enter the list before the clip is lifted, or it would cover the whole bar.
  flush();
  // The canvas is drawn unclipped, so there is no earlier rectangle to restore.
  cmd.kind = Command::kNoClip;
  push(cmd);
}

// An empty text skips the placement work; a fully transparent one is placed and then dropped by
// drawLines().
void SdlRenderer::drawLabel(const Widget& w, const Label& label, const CanvasScaler& canvas) {
  if (label.text.empty()) return;
  TextPlacement::label(w, label, canvas, textLines_);
  drawLines(label.color);
}

}  // namespace platform::sdl
