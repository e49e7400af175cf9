#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/core/Random.hpp"

using platform::Random;

namespace {

// A word source that replays a script, for the mapping without the engine.
struct ScriptedWords {
  std::vector<std::uint64_t> words;
  std::size_t used = 0;
  std::uint64_t operator()() { return words.at(used++); }
};

}  // namespace

// Seeded draws are pinned: these numbers are what every build (libstdc++ on
// the desktop, libc++ in the browser) must give, so a seeded run replays the
// same everywhere. A change here changes every seeded run.
TEST(Random, SeededDrawsArePinnedAcrossStandardLibraries) {
  Random::seed(1);
  std::vector<int> rolls;
  for (int i = 0; i < 8; ++i) rolls.push_back(platform::draw(0, 105));
  EXPECT_EQ(rolls, (std::vector<int>{23, 72, 60, 96, 9, 84, 83, 60}));

  Random::seed(2);
  std::vector<int> wide;
  for (int i = 0; i < 4; ++i) wide.push_back(platform::draw(INT_MIN, INT_MAX));
  EXPECT_EQ(wide, (std::vector<int>{1892950585, -1264303433, 522037094, -641875185}));

  Random::seed(1);
  EXPECT_FLOAT_EQ(Random::unit(), 0.133876622f);
  EXPECT_FLOAT_EQ(Random::unit(), 0.136407018f);
}

// The uneven tail of the 64-bit words is redrawn; whole blocks map by residue.
TEST(Random, BelowRedrawsOnlyTheUnevenTail) {
  struct Case {
    std::uint64_t span;
    std::vector<std::uint64_t> words;
    std::uint64_t expected;
    std::size_t used;
  } cases[] = {
      // 2^64 mod 3 = 1: only the very last word is in the tail.
      {3, {UINT64_MAX, 5}, 2, 2},
      {3, {UINT64_MAX - 1}, (UINT64_MAX - 1) % 3, 1},
      // A power of two divides 2^64: nothing is redrawn.
      {1024, {UINT64_MAX}, 1023, 1},
      // 2^64 mod 10 = 6: the six top words are redrawn.
      {10, {UINT64_MAX, UINT64_MAX - 5, UINT64_MAX - 6}, (UINT64_MAX - 6) % 10, 3},
      {1, {UINT64_MAX}, 0, 1},
  };
  for (const Case& c : cases) {
    ScriptedWords next{c.words};
    EXPECT_EQ(Random::below(c.span, next), c.expected) << "span " << c.span;
    EXPECT_EQ(next.used, c.used) << "span " << c.span;
  }
}

TEST(Random, DrawsStayInTheirRangeAndReachBothEnds) {
  Random::seed(9);
  int low = INT_MAX, high = INT_MIN;
  for (int i = 0; i < 2000; ++i) {
    const int v = platform::draw(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_EQ(low, -3);
  EXPECT_EQ(high, 3);
  EXPECT_EQ(platform::draw(5, 5), 5);  // empty range answers lo
  EXPECT_EQ(platform::draw(5, 2), 5);

  EXPECT_EQ(Random::unitFromBits(0), 0.0f);
  EXPECT_LT(Random::unitFromBits(UINT64_MAX), 1.0f);
  EXPECT_EQ(Random::unitFromBits(std::uint64_t{1} << 63), 0.5f);
}
