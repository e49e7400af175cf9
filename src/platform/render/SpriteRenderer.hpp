#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/SpriteOutlineCache.hpp"

namespace platform {

// Draws a sprite at its object's transform, tinted by color. Higher sorting
// orders draw on top; equal orders draw by z (far first), then scene order.
class SpriteRenderer : public ComponentBase<SpriteRenderer> {
 public:
  Sprite sprite;
  Color color;
  int sortingOrder = 0;
  // The renderer's, between its frames; not part of what the sprite is.
  mutable SpriteOutlineCache outlineCache;

  // Assigns: the sprite's buffers stay.
  Component* renewFrom(const Component& original) override {
    const auto& o = static_cast<const SpriteRenderer&>(original);
    sprite = o.sprite;
    color = o.color;
    sortingOrder = o.sortingOrder;
    return this;
  }
  // A copy made ahead (a shape or ball on its shelf) has room for the
  // outline of a shape or ball of the field, so its first draw in the run
  // allocates nothing.
  void reserveAhead() override { outlineCache.reserve(kReservedCorners); }

 private:
  static constexpr std::size_t kReservedCorners = 32;
};

}  // namespace platform
