#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/SimMath.hpp"

using platform::SimMath;

namespace {

// Arguments from an integer generator: the same sequence on every build.
struct Args {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  float next(float lo, float hi) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const float unit = static_cast<float>(state >> 40) * (1.0f / 16777216.0f);
    return lo + (hi - lo) * unit;
  }
};

std::int64_t ulps(float a, float b) {
  // Floats' bits ordered as integers, so that neighbours differ by one.
  auto key = [](float v) {
    const auto bits = static_cast<std::int64_t>(std::bit_cast<std::int32_t>(v));
    return bits < 0 ? -(bits & 0x7fffffff) : bits;
  };
  const std::int64_t d = key(a) - key(b);
  return d < 0 ? -d : d;
}

bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

// Against the C library's double functions rounded to float: never more than
// one ulp off, and almost always the same float.
TEST(SimMath, WithinOneUlpOfTheDoubleLibrary) {
  struct Range {
    float lo, hi;
  };
  const Range ranges[] = {{-7.0f, 7.0f}, {-1e-3f, 1e-3f}, {-1000.0f, 1000.0f}, {-1e5f, 1e5f}};
  for (const Range& range : ranges) {
    Args args;
    int off[3] = {0, 0, 0};
    constexpr int kCount = 100000;
    for (int i = 0; i < kCount; ++i) {
      const float x = args.next(range.lo, range.hi);
      const float y = args.next(range.lo, range.hi);
      const float got[] = {SimMath::sin(x), SimMath::cos(x), SimMath::atan2(y, x)};
      const float want[] = {static_cast<float>(std::sin(static_cast<double>(x))),
                            static_cast<float>(std::cos(static_cast<double>(x))),
                            static_cast<float>(std::atan2(static_cast<double>(y), x))};
      for (int k = 0; k < 3; ++k) {
        ASSERT_LE(ulps(got[k], want[k]), 1)
            << "function " << k << " at x=" << x << " y=" << y << " in [" << range.lo << ", "
            << range.hi << "]: " << got[k] << " vs " << want[k];
        off[k] += got[k] != want[k];
      }
    }
    for (int k = 0; k < 3; ++k) EXPECT_LE(off[k], kCount / 10000) << "function " << k;
  }
}

TEST(SimMath, SinAndCosKeepTheirSymmetries) {
  Args args;
  for (int i = 0; i < 10000; ++i) {
    const float x = args.next(-50.0f, 50.0f);
    ASSERT_TRUE(sameBits(SimMath::sin(-x), -SimMath::sin(x))) << x;
    ASSERT_TRUE(sameBits(SimMath::cos(-x), SimMath::cos(x))) << x;
  }
}

TEST(SimMath, Atan2QuadrantsZerosAndInfinitiesAsTheCLibrary) {
  constexpr float kPi = 3.14159265358979f;
  struct Case {
    float y, x, want;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},           {-0.0f, 0.0f, -0.0f},       {0.0f, -0.0f, kPi},
      {-0.0f, -0.0f, -kPi},         {0.0f, -1.0f, kPi},         {-0.0f, -1.0f, -kPi},
      {1.0f, 0.0f, kPi / 2},        {1.0f, -0.0f, kPi / 2},     {-1.0f, 0.0f, -kPi / 2},
      {1.0f, 1.0f, kPi / 4},        {1.0f, -1.0f, 3 * kPi / 4}, {-1.0f, -1.0f, -3 * kPi / 4},
      {kInf, kInf, kPi / 4},        {kInf, -kInf, 3 * kPi / 4}, {-kInf, kInf, -kPi / 4},
      {-kInf, -kInf, -3 * kPi / 4}, {1.0f, kInf, 0.0f},         {-1.0f, kInf, -0.0f},
      {1.0f, -kInf, kPi},           {-1.0f, -kInf, -kPi},       {kInf, 5.0f, kPi / 2},
      {-kInf, -5.0f, -kPi / 2},     {1e-30f, 1e30f, 0.0f},      {3.0f, 4.0f, 0.6435011f},
  };
  for (const Case& c : cases) {
    const float got = SimMath::atan2(c.y, c.x);
    EXPECT_TRUE(sameBits(got, c.want) || ulps(got, c.want) <= 1)
        << "atan2(" << c.y << ", " << c.x << ") = " << got << ", not " << c.want;
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << "atan2(" << c.y << ", " << c.x << ")";
  }
  EXPECT_TRUE(std::isnan(SimMath::atan2(std::nanf(""), 1.0f)));
  EXPECT_TRUE(std::isnan(SimMath::atan2(1.0f, std::nanf(""))));
}

TEST(SimMath, ExactPointsAndNonFiniteArguments) {
  EXPECT_TRUE(sameBits(SimMath::sin(0.0f), 0.0f));
  EXPECT_TRUE(sameBits(SimMath::sin(-0.0f), -0.0f));
  EXPECT_EQ(SimMath::cos(0.0f), 1.0f);
  EXPECT_EQ(SimMath::sin(1e-20f), 1e-20f);
  EXPECT_EQ(SimMath::cos(1e-20f), 1.0f);
  for (float bad : {kInf, -kInf, std::nanf("")}) {
    EXPECT_TRUE(std::isnan(SimMath::sin(bad))) << bad;
    EXPECT_TRUE(std::isnan(SimMath::cos(bad))) << bad;
  }
}

// The point of these functions: the same bits from every build. This test
// runs in the desktop's tests and in the browser build's under node
// (cmake/Web.cmake), and both must reach this one digest of the answers'
// bits over a million arguments of the ranges the game meets. A change of the
// functions changes it, and with it seeded runs (then raise the rules
// version); a change of the digest on one build only is the fault this
// guards against.
TEST(SimMath, SameBitsOnEveryBuild) {
  Args args;
  std::uint64_t digest = 14695981039346656037ull;  // FNV-1a
  auto mix = [&](float v) {
    digest = (digest ^ std::bit_cast<std::uint32_t>(v)) * 1099511628211ull;
  };
  for (int i = 0; i < 1000000; ++i) {
    const float range = i % 4 == 0 ? 1000.0f : 7.0f;
    const float x = args.next(-range, range);
    const float y = args.next(-range, range);
    mix(SimMath::sin(x));
    mix(SimMath::cos(x));
    mix(SimMath::atan2(y, x));
  }
  EXPECT_EQ(digest, 0x9d94fd95cffa7571ull) << std::hex << "digest 0x" << digest;
}
