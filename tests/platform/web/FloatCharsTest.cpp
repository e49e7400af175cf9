/*
 * Checks the conversion between floating-point numbers and their shortest text in both directions.
 * Fixed tables pin the chosen form, the number of characters read and the error codes; seeded
 * random bit patterns then go to text and back and must return the same value. The helpers turn
 * the pointer-and-error results into strings and a Parsed record, so the tables can compare plain
 * values. Where the library's own conversions are compiled in, they serve as a second opinion.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/web/FloatChars.hpp"

using platform::web::FloatChars;

namespace {

// std::bit_cast, which the browser build's libc++ lacks.
template <typename To, typename From>
To bitsAs(From from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

template <typename F>
std::string shortest(F value) {
  char buf[64];
  // The text has no terminating zero; its length comes from the returned end pointer.
  const auto [end, ec] = FloatChars::shortest(buf, buf + sizeof buf, value);
  EXPECT_EQ(ec, std::errc{});
  return std::string(buf, end);
}

struct Parsed {
  std::errc ec;
  std::size_t used;
  double value;
};

template <typename F>
Parsed parse(const std::string& text, F untouched) {
  // The value starts as the caller's marker, so a failed parse shows whether it was written to.
  // Widening a float to double for the result is exact.
  F value = untouched;
  const auto [ptr, ec] = FloatChars::parse(text.data(), text.data() + text.size(), value);
  return {ec, static_cast<std::size_t>(ptr - text.data()), static_cast<double>(value)};
}

}  // namespace

// The texts the standard's shortest form gives; the browser build's to_chars
// must print the same (a first attempt printed 10 as "1e+01").
TEST(FloatChars, ShortestTextPicksTheFewestDigitsAndTheShorterForm) {
  // The shorter of the plain and the exponent form wins, and a tie goes to the plain one: 0.0001
  // has six characters against five for 1e-04, while 0.001 and 1e-03 have five each.
  struct Case {
    double value;
    const char* text;
  } doubles[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {10.0, "10"},
      {100.0, "100"},
      {1e15, "1e+15"},
      {123456.0, "123456"},
      {1234567.0, "1234567"},
      {2.5, "2.5"},
      {0.1, "0.1"},
      {0.3, "0.3"},
      {1.0 / 3.0, "0.3333333333333333"},
      {-1.2, "-1.2"},
      {1e-5, "1e-05"},
      {0.0001, "1e-04"},
      {0.001, "0.001"},
      {324109369344.0, "324109369344"},
      {1.5e-7, "1.5e-07"},
      {1e21, "1e+21"},
      {1e22, "1e+22"},
      {123e20, "1.23e+22"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {DBL_MIN, "2.2250738585072014e-308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : doubles) EXPECT_EQ(shortest(c.value), c.text) << c.text;

  struct FloatCase {
    float value;
    const char* text;
  } floats[] = {
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.33333334"},
      {16777216.0f, "16777216"},
      {3.4028235e38f, "3.4028235e+38"},
      {1e-45f, "1e-45"},
      {0.02f, "0.02"},
  };
  for (const FloatCase& c : floats) EXPECT_EQ(shortest(c.value), c.text) << c.text;

  // 1234 needs four characters, one more than there is room for; the returned pointer is then the
  // end of the buffer.
  char small[3];
  const auto [end, ec] = FloatChars::shortest(small, small + sizeof small, 1234.0);
  EXPECT_EQ(ec, std::errc::value_too_large);
  EXPECT_EQ(end, small + sizeof small);
}

TEST(FloatChars, ParseReadsTheLongestNumberAndLeavesTheValueOnFailure) {
  // 42 is the result of no successful row, so a value written on a failing row would show.
  const double kUntouched = 42.0;
  struct Case {
    const char* text;
    std::errc ec;
    std::size_t used;
    double value;
  } cases[] = {
      {"1", {}, 1, 1.0},
      {"-2.5", {}, 4, -2.5},
      {"1e3", {}, 3, 1000.0},
      {"1e", {}, 1, 1.0},  // an exponent needs a digit
      {"1e+", {}, 1, 1.0},
      {"2E-2x", {}, 4, 0.02},
      {".5", {}, 2, 0.5},
      {"5.", {}, 2, 5.0},
      {"12abc", {}, 2, 12.0},
      {"0x10", {}, 1, 0.0},  // no hex in the general format
      {"inf", {}, 3, std::numeric_limits<double>::infinity()},
      {"-Infinity", {}, 9, -std::numeric_limits<double>::infinity()},
      {"infinit", {}, 3, std::numeric_limits<double>::infinity()},
      {".", std::errc::invalid_argument, 0, kUntouched},
      {"-", std::errc::invalid_argument, 0, kUntouched},
      {"+1", std::errc::invalid_argument, 0, kUntouched},
      {" 1", std::errc::invalid_argument, 0, kUntouched},
      {"", std::errc::invalid_argument, 0, kUntouched},
      {"e5", std::errc::invalid_argument, 0, kUntouched},
      {"1e400", std::errc::result_out_of_range, 5, kUntouched},
  };
  for (const Case& c : cases) {
    const Parsed p = parse<double>(c.text, kUntouched);
    EXPECT_EQ(p.ec, c.ec) << '"' << c.text << '"';
    EXPECT_EQ(p.used, c.used) << '"' << c.text << '"';
    EXPECT_EQ(p.value, c.value) << '"' << c.text << '"';
  }
  for (const char* nan : {"nan", "NaN", "nan(1_a)"}) {
    // NaN is unequal to itself, so these texts need isnan instead of a row in the table.
    const Parsed p = parse<double>(nan, kUntouched);
    EXPECT_EQ(p.used, std::string(nan).size()) << nan;
    EXPECT_TRUE(std::isnan(p.value)) << nan;
  }
  // Without the closing bracket the bracket part does not count, and the three letters are read
  // alone.
  EXPECT_EQ(parse<double>("nan(", kUntouched).used, 3u);
  // A float overflows where a double does not.
  EXPECT_EQ(parse<float>("1e39", 1.0f).ec, std::errc::result_out_of_range);
  // The float nearest to 0.1 differs from the double nearest to it, so the expected value must be
  // rounded to float first.
  EXPECT_EQ(parse<float>("0.1", 1.0f).value, static_cast<double>(0.1f));
}

// Random bit patterns: the shortest text reads back exactly, and one digit
// fewer would not. Where the standard library has the conversions (the
// desktop build), both directions must also agree with it character for
// character.
TEST(FloatChars, RandomValuesRoundTripAndMatchTheStandardLibrary) {
  // The fixed seed gives the same 10000 pairs on each run.
  std::mt19937_64 bits(2026);
  for (int i = 0; i < 10000; ++i) {
    const double d = bitsAs<double>(bits());
    const float f = bitsAs<float>(static_cast<std::uint32_t>(bits()));
    if (!std::isfinite(d) || !std::isfinite(f)) continue;
    const std::string dt = shortest(d), ft = shortest(f);
    const Parsed dp = parse<double>(dt, 0.0);
    const Parsed fp = parse<float>(ft, 0.0f);
    ASSERT_EQ(dp.value, d) << dt;
    ASSERT_EQ(static_cast<float>(fp.value), f) << ft;
#if !defined(_LIBCPP_VERSION) || _LIBCPP_VERSION >= 14000
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    ASSERT_EQ(dt, std::string(buf, r.ptr));
    // The float must go in as a float: widened to double, 0.1f would print as 0.10000000149011612.
    r = std::to_chars(buf, buf + sizeof buf, f);
    ASSERT_EQ(ft, std::string(buf, r.ptr));
    double back = 0.0;
    std::from_chars(dt.data(), dt.data() + dt.size(), back);
    ASSERT_EQ(back, d) << dt;
#endif
  }
}
