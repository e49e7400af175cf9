/*
 * Maps words of one engine, built on first use with a fixed seed, to integers and floats; both
 * advance the same sequence.
 */
#include "platform/core/Random.hpp"

namespace platform {

std::mt19937_64& Random::engine() {
  static std::mt19937_64 e{20261223u};
  return e;
}

void Random::seed(std::uint64_t value) { engine().seed(value); }

int Random::draw(int lo, int hi) {
  if (hi <= lo) return lo;
  // 64-bit span: hi - lo can exceed INT_MAX.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // For lo = -2 and hi = 3, span is 5, offset 0..4 and the answer -2..2.
  const std::uint64_t offset = below(span, [] { return engine()(); });
  return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(offset));
}

float Random::unitFromBits(std::uint64_t word) {
  return static_cast<float>(word >> 40) * 0x1.0p-24f;
}

float Random::unit() { return unitFromBits(engine()()); }

}  // namespace platform
