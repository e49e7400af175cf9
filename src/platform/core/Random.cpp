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
  std::uniform_int_distribution<std::uint64_t> dist(0, span - 1);
  return static_cast<int>(static_cast<std::int64_t>(lo) +
                          static_cast<std::int64_t>(dist(engine())));
}

float Random::unit() {
  std::uniform_real_distribution<float> dist(0.0f, 1.0f);
  return dist(engine());
}

}  // namespace platform
