#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The one shared random generator of the process. Every integer choice of the
// game goes through draw(), so a seed makes a whole run repeatable.
//
// The engine is std::mt19937_64, whose output the standard fixes bit for bit;
// the standard's distributions are not fixed (libstdc++ and libc++ map the
// same engine output to different numbers), so the uniform draws are our own
// and a seed plays the same run in the desktop and the browser build.
class Random {
 public:
  static void seed(std::uint64_t value);
  // Uniform integer v with lo <= v < hi. When hi <= lo the range is empty and
  // the answer is lo: the line split relies on a small positive part there.
  static int draw(int lo, int hi);
  // Uniform float in [0, 1): for effects only (particles, shake), never for
  // game rules.
  static float unit();

  // The mappings from raw 64-bit engine words, without the shared engine.
  // below(span, next) is uniform in [0, span) for span >= 1, drawing words
  // from next() until one falls outside the uneven tail (no modulo bias).
  template <typename Next>
  static std::uint64_t below(std::uint64_t span, Next&& next);
  // The top 24 bits of a word as a float in [0, 1): exact, never 1.0f.
  static float unitFromBits(std::uint64_t word);

 private:
  static std::mt19937_64& engine();
};

template <typename Next>
std::uint64_t Random::below(std::uint64_t span, Next&& next) {
  // 2^64 words split into whole blocks of `span` values and a tail of
  // 2^64 mod span words; redrawing the tail keeps every residue equally likely.
  const std::uint64_t tail = (UINT64_MAX % span + 1) % span;
  const std::uint64_t lastKept = UINT64_MAX - tail;
  for (;;) {
    const std::uint64_t word = next();
    if (word <= lastKept) return word % span;
  }
}

inline int draw(int lo, int hi) { return Random::draw(lo, hi); }

}  // namespace platform
