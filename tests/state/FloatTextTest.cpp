#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <vector>

#include "state/FloatText.hpp"

namespace game {
namespace {

TEST(FloatTextTest, GeneralFormatWithSevenSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {9999.0f, "9999"},
      {-3.0f, "-3"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {6.08f, "6.08"},  // 6.0799999237... rounds back to the short form
      {6.0f + 0.08f, "6.08"},
      {0.9f * 0.03f, "0.027"},
      {1.5f, "1.5"},
      {0.2f, "0.2"},
      {9999999.0f, "9999999"},
      {10000000.0f, "1e+07"},  // eight digits switch to the exponent form
      {2147483648.0f, "2.147484e+09"},
      {1.0f / 3.0f, "0.3333333"},
      {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatText::format(c.value), c.text) << c.text;
}

// Whole numbers take a shorter road than printf; the text is printf's, on
// both sides of the ten-million switch to the exponent form.
TEST(FloatTextTest, WholeNumbersAreWrittenAsPrintfWritesThem) {
  std::vector<float> values;
  for (long v = -10'000'003; v <= 10'000'003; v += 9973) values.push_back(static_cast<float>(v));
  for (float v : {9'999'999.0f, 10'000'000.0f, 10'000'001.0f, 16'777'216.0f, 1.0f, -1.0f})
    values.push_back(v), values.push_back(-v);
  for (float v : values) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.7g", static_cast<double>(v));
    ASSERT_EQ(FloatText::format(v), expected) << v;
  }
}

}  // namespace
}  // namespace game
