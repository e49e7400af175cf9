#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <string>

#include "state/NumberAbbreviation.hpp"

namespace game {
namespace {

constexpr float kLabel = NumberAbbreviation::kShapeLabelThreshold;
constexpr float kGauge = NumberAbbreviation::kGaugeThreshold;

TEST(NumberAbbreviationTest, AbbreviatesFromTheThresholdOn) {
  struct Case {
    float number;
    float threshold;
    const char* text;
  };
  const Case cases[] = {
      // Shape labels.
      {9999.0f, kLabel, "9999"},
      {10000.0f, kLabel, "10K"},
      {15300.0f, kLabel, "15K"},
      {999999.0f, kLabel, "999K"},
      {1000000.0f, kLabel, "1M"},
      {1500000.0f, kLabel, "1M"},    // floored, never rounded
      {999999999.0f, kLabel, "1B"},  // the float itself is 1e9 already
      {static_cast<float>(2147483647), kLabel, "2B"},
      {1000000000000.0f, kLabel, "1T"},
      {5000000000000000.0f, kLabel, "5000T"},  // nothing beyond T
      {-20000.0f, kLabel, "-20000"},           // negatives never abbreviate
      {-5000000000.0f, kLabel, "-5e+09"},
      {0.0f, kLabel, "0"},
      {39.0f, kLabel, "39"},
      // Progress gauge.
      {999.0f, kGauge, "999"},
      {1000.0f, kGauge, "1K"},
      {1999.0f, kGauge, "1K"},
      {25000.0f, kGauge, "25K"},
      {1000000.0f, kGauge, "1M"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NumberAbbreviation::AbbreviateNumber(c.number, c.threshold), c.text)
        << c.number << " at threshold " << c.threshold;
}

TEST(NumberAbbreviationTest, NonFiniteNumbersKeepTheirDefaultText) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(NumberAbbreviation::AbbreviateNumber(nan, kLabel), "nan");
  EXPECT_EQ(NumberAbbreviation::AbbreviateNumber(inf, kGauge), "inf");
  EXPECT_EQ(NumberAbbreviation::AbbreviateNumber(-inf, kGauge), "-inf");
}

TEST(NumberAbbreviationTest, HugeQuotientsKeepAllTheirDigits) {
  // Far beyond any integer type: the digits come from the float itself.
  const std::string text =
      NumberAbbreviation::AbbreviateNumber(std::numeric_limits<float>::max(), kLabel);
  // 3.4e38 / 1e12 is about 3.4e26: 27 plain digits, then the suffix.
  EXPECT_TRUE(std::regex_match(text, std::regex("34[0-9]{25}T"))) << text;
}

}  // namespace
}  // namespace game
