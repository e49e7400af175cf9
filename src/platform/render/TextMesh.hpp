#pragma once

#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace platform {

// A text label in world space, centred on its object. Its glyphs are the
// backend's business (rasterised once per change of text and cached).
class TextMesh : public ComponentBase<TextMesh> {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  // Height of a capital letter in world units.
  float height = 0.16f;
  // Widest the text may be, in world units (its object's scale applies); a
  // longer text is drawn smaller to fit. 0 = no limit.
  float maxWidth = 0.0f;
  bool bold = true;
  int sortingOrder = 10;
};

}  // namespace platform
