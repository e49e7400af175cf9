#pragma once

#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/render/TextLayout.hpp"

namespace platform {

// A text label in world space, centred on its object, set by the layout rule
// (TextLayout). Its glyphs are the backend's business (rasterised once per
// size and cached).
class TextMesh : public ComponentBase<TextMesh> {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  // Height of a capital letter in world units.
  float height = 0.16f;
  // Widest the text may be, in world units (its object's scale applies); a
  // longer text is drawn smaller to fit. 0 = no limit.
  float maxWidth = 0.0f;
  // The smallest capital height it may shrink to (world units); below it the
  // text is shortened with "…". 0: it shrinks as far as it must.
  float minHeight = 0.0f;
  bool bold = true;
  int sortingOrder = 10;

  // The text as set in the object's own units, for a box of the given
  // width (maxWidth, corrected for a scale that is not square), kept until
  // the text or the box change.
  const TextLayout& layout(float boxWidth) const {
    return layout_.get(FontMetrics::shipped(), text,
                       {.width = boxWidth, .size = height, .minSize = minHeight});
  }

  // A recycled copy keeps its layout's buffers (a shape's number is set
  // again at every hit), and a copy made ahead has room for a number.
  Component* renewFrom(const Component& original) override;
  void reserveAhead() override { layout_.reserve(kReservedChars, 1); }

 private:
  static constexpr std::size_t kReservedChars = 16;

  mutable TextLayoutCache layout_;
};

}  // namespace platform
