#include <gtest/gtest.h>

#include <limits>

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

}  // namespace
}  // namespace game
