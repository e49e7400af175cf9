#pragma once

#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"
#include "platform/render/TextLayout.hpp"

namespace platform {

// Screen text set in the object's Widget by the layout rule (TextLayout):
// wrapped to the widget's width when it may take several lines, drawn
// smaller when it does not fit, down to minSize, and shortened with "…"
// below that. Sizes in reference pixels of a capital letter.
class Label : public ComponentBase<Label> {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  Color color{1, 1, 1, 1};
  float size = 28.0f;
  // The smallest capital it may shrink to; 0: any.
  float minSize = 0.0f;
  // Lines it may wrap to, as far as the widget's height holds them.
  int maxLines = 1;
  Align align = Align::Center;
  bool bold = true;

  // The text as set in a widget of boxSize (canvas pixels), kept until the
  // text, the size or the box change.
  const TextLayout& layout(Vec2 boxSize) const {
    return layout_.get(FontMetrics::shipped(), text,
                       {.width = boxSize.x,
                        .height = boxSize.y,
                        .size = size,
                        .minSize = minSize,
                        .maxLines = maxLines});
  }

 private:
  mutable TextLayoutCache layout_;
};

}  // namespace platform
