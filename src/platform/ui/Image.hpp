#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/render/Sprite.hpp"

namespace platform {

// A coloured screen rectangle on the object's Widget; switch it off with the
// enabled switch, which hides the whole widget: the label on the same object
// is not drawn and the event system does not press it. cornerRadius rounds it
// (reference pixels).
class Image : public ComponentBase<Image> {
 public:
  Color color{1, 1, 1, 1};
  float cornerRadius = 0.0f;
  // Optional picture drawn inside the rectangle instead of a plain fill
  // (a ball skin in a list, an icon).
  bool hasSprite = false;
  Sprite sprite;
  Color spriteColor{1, 1, 1, 1};
};

}  // namespace platform
