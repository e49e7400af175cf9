#pragma once

#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace platform {

// Screen text centred (or aligned) in the object's Widget. Size in reference
// pixels of a capital letter.
class Label : public ComponentBase<Label> {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  Color color{1, 1, 1, 1};
  float size = 28.0f;
  Align align = Align::Center;
  bool bold = true;
  // A text wider than the widget is drawn smaller to fit it, so a long
  // count never runs into its neighbours. Off: the text keeps its size.
  bool fit = false;
};

}  // namespace platform
