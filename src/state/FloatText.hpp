#pragma once

#include <string>

namespace game {

// The default text form of a float everywhere the game shows or logs one:
// general format with at most 7 significant digits, as printf's "%.7g".
// Whole numbers below ten million come out as plain digits ("9999", "-3"),
// others as the shortest form that survives 7 digits ("6.08", "0.027").
// Not a number gives "nan" (or "-nan"), infinities "inf" and "-inf".
class FloatText {
 public:
  static std::string format(float value);
};

}  // namespace game
