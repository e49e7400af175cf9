#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The one shared random generator of the process. Every integer choice of the
// game goes through draw(), so a seed makes a whole run repeatable.
class Random {
 public:
  static void seed(std::uint64_t value);
  // Uniform integer v with lo <= v < hi. When hi <= lo the range is empty and
  // the answer is lo: the line split relies on a small positive part there.
  static int draw(int lo, int hi);
  // Uniform float in [0, 1): for effects only (particles, shake), never for
  // game rules.
  static float unit();

 private:
  static std::mt19937_64& engine();
};

inline int draw(int lo, int hi) { return Random::draw(lo, hi); }

}  // namespace platform
