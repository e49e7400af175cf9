// std::bit_cast as the replay file's codec uses it. Natively the standard
// library's; in the browser build (shapefall_web_tests under node) the one
// filled in for emscripten (src/platform/web/std/bit).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

TEST(BitCast, FloatsKeepTheirBitsBothWays) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(1.0f), 0x3f800000u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(-2.0), 0xc000000000000000ull);
  EXPECT_EQ(std::bit_cast<float>(0x3f800000u), 1.0f);
  constexpr std::uint32_t bits = std::bit_cast<std::uint32_t>(0.5f);  // usable in constants
  static_assert(bits == 0x3f000000u);
  const float odd = 0.1f + 0.2f;
  EXPECT_EQ(std::bit_cast<float>(std::bit_cast<std::uint32_t>(odd)), odd);
}
