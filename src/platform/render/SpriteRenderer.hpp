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
};

}  // namespace platform
