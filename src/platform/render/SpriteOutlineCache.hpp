#pragma once

#include <vector>

#include "platform/core/Vec2.hpp"
#include "platform/render/Sprite.hpp"

namespace platform {

// What a renderer made of a sprite at its last draw: the outline and its
// inset in screen pixels about the object's centre, with every input they
// came from, so a sprite that did not change (no hit, no theme, no turn) is
// not outlined and inset again each frame. Content-keyed: whatever filled it
// last, matches() is true only for the same inputs. A copy starts empty
// (a clone, a renewed object), keeping its own buffers.
struct SpriteOutlineCache {
  SpriteOutlineCache() = default;
  SpriteOutlineCache(const SpriteOutlineCache&) {}
  SpriteOutlineCache& operator=(const SpriteOutlineCache&) { return *this; }

  // Whether outline and inner were made from these inputs.
  bool matches(const Sprite& s, Vec2 scale, float rotationDegrees, float pixelsPerUnit) const {
    return valid && kind == s.kind && radius == s.radius && size.x == s.size.x &&
           size.y == s.size.y && border == s.border && this->scale.x == scale.x &&
           this->scale.y == scale.y && rotation == rotationDegrees && ppu == pixelsPerUnit &&
           (s.kind != Sprite::Kind::Polygon || points == s.points);
  }
  // Records the inputs the caller is about to fill outline and inner from.
  void remember(const Sprite& s, Vec2 scale, float rotationDegrees, float pixelsPerUnit) {
    valid = true;
    kind = s.kind;
    radius = s.radius;
    size = s.size;
    border = s.border;
    this->scale = scale;
    rotation = rotationDegrees;
    ppu = pixelsPerUnit;
    if (s.kind == Sprite::Kind::Polygon)
      points.assign(s.points.begin(), s.points.end());
    else
      points.clear();
  }

  // Room for an outline of count corners, before the first draw.
  void reserve(std::size_t count) {
    outline.reserve(count);
    inner.reserve(count);
  }

  std::vector<Vec2> outline;  // pixels, y down, about the centre
  std::vector<Vec2> inner;    // the inset outline; empty when drawn flat

 private:
  bool valid = false;
  Sprite::Kind kind = Sprite::Kind::Polygon;
  float radius = 0.0f;
  Vec2 size{};
  float border = 0.0f;
  Vec2 scale{};
  float rotation = 0.0f;
  float ppu = 0.0f;
  std::vector<Vec2> points;  // a polygon's, as drawn
};

}  // namespace platform
