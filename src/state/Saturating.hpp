#pragma once

#include <cstdint>

namespace game {

// 32-bit arithmetic of the budget, hit and score rules that stops at the
// ends of the int range instead of wrapping (undefined behaviour in C++): a
// fire power or a score near the limit, from an edited save file or a very
// long run, then plays on with the largest numbers the game can show.
class Saturating {
 public:
  static std::int32_t add(std::int32_t a, std::int32_t b);
  static std::int32_t sub(std::int32_t a, std::int32_t b);
  static std::int32_t mul(std::int32_t a, std::int32_t b);
  // A float truncated toward zero; not-a-number gives 0.
  static std::int32_t truncate(float value);
  // float(value) * factor in single precision, truncated: the spawner's
  // scaling of a line budget.
  static std::int32_t scale(std::int32_t value, float factor);
};

}  // namespace game
