/*
 * Checks how a line's budget follows from the shooter's state, and how budgets and random rolls
 * become parts and shape codes. The budget functions take no arguments: they read the global
 * gameState(), and getLineTotal() also writes DeployShapes.exp, the growth factor, so calling it
 * twice can give two answers. The loops that set up a shooter therefore reset the state first.
 * Random results are checked by replay: seed, call, seed again, then make the same draws in the
 * test and compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.hpp"
#include "spawn/LineBudget.hpp"
#include "state/GameState.hpp"
#include "support/LogCapture.hpp"

namespace game {
namespace {

class LineBudgetTest : public ::testing::Test {
 protected:
  // The state is global to the process, so a factor or line number left by an earlier test would
  // shift the budgets expected here.
  void SetUp() override { gameState().reset(); }
  void TearDown() override { gameState().reset(); }

  // The shooter as the upgrade levels would leave it at the start of a run.
  static void setShooter(std::int32_t fireSpeedLevel, std::int32_t firePower,
                         std::int32_t mainBalls, std::int32_t leftBalls, std::int32_t rightBalls) {
    GameState& g = gameState();
    g.UpgradeMenu.fireSpeedLevel = fireSpeedLevel;
    g.UpgradeMenu.firePowerLevel = firePower;
    // The fire power sits in two fields, set alike here; changing this one alone is enough to move
    // firstRowFromBase().
    g.PlayerController.firePowerAlgorithm = firePower;
    g.PlayerController.numberBalls = mainBalls;
    g.PlayerController.leftNumberBalls = leftBalls;
    g.PlayerController.rightNumberBalls = rightBalls;
  }

  // GoogleTest builds a new fixture for each test, so captured lines can be compared as a whole.
  testing_support::LogCapture log;
};

// Throughput adds up the three shooters, each limited by its balls or its shots per second,
// whichever is fewer: at 5 shots, 6, 9 and 9 balls count 5 + 5 + 5 = 15. The expected first row is
// six tenths of throughput times fire power, truncated: 39 * 12 * 0.6 = 280.8 gives 280.
TEST_F(LineBudgetTest, BudgetsOfTheFirstTwoCallsOfARun) {
  struct Case {
    const char* name;
    std::int32_t fireSpeedLevel, firePower, mainBalls, leftBalls, rightBalls;
    std::int32_t throughput, firstRow, firstBudget, secondBudget;
  };
  const Case cases[] = {
      // 5 shots per second is below 6 balls: the main shooter counts 5.
      {"starting stats", 1, 1, 6, 0, 0, 5, 3, 39, 40},
      // 9.09 shots per second is not below 6 balls: it counts its 6 balls.
      {"fire speed 10, power 9", 10, 9, 6, 0, 0, 6, 32, 390, 395},
      // The power discount starts at level 10.
      {"fire speed 10, power 10", 10, 10, 6, 0, 0, 6, 36, 400, 405},
      {"fire speed 18, power 12", 18, 12, 40, 3, 3, 39, 280, 2816, 2854},
      // Side shooters count their balls when they have fewer than the shots.
      {"side shooters short of balls", 1, 1, 6, 2, 0, 7, 4, 55, 56},
      {"side shooters with many balls", 1, 1, 6, 9, 9, 15, 9, 119, 120},
      {"no balls at all", 1, 1, 0, 0, 0, 0, 0, 0, 0},
      // Single precision matters: the same steps in double answer 341.
      {"fire speed 8, power 10, 5 balls", 8, 10, 5, 0, 0, 5, 30, 342, 346},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gameState().reset();
    setShooter(c.fireSpeedLevel, c.firePower, c.mainBalls, c.leftBalls, c.rightBalls);
    EXPECT_EQ(LineBudget::ballThroughput(), c.throughput);
    EXPECT_EQ(LineBudget::firstRowFromBase(), c.firstRow);
    // The factor grows before it is used: with starting stats 0.873 * 5 * 1.5 * 6.08 = 39.8 gives
    // 39, and 6.16 in the second call gives 40.3, hence 40.
    EXPECT_EQ(LineBudget::getLineTotal(), c.firstBudget);
    EXPECT_EQ(gameState().DeployShapes.exp, 6.08f);
    // The second call of the same line grows the factor again.
    EXPECT_EQ(LineBudget::getLineTotal(), c.secondBudget);
    EXPECT_EQ(gameState().DeployShapes.exp, 6.16f);
  }
}

TEST_F(LineBudgetTest, GrowthStepFollowsTheLineNumber) {
  struct Case {
    std::int32_t nLine;
    float step;
  };
  const Case cases[] = {
      {0, 0.08f},  {32, 0.08f}, {33, 0.09f},  {43, 0.09f},  {44, 0.1f},    {51, 0.1f},  {52, 0.0f},
      {56, 0.0f},  {60, 0.0f},  {61, 0.12f},  {74, 0.12f},  {75, 0.13f},   {82, 0.13f}, {83, 0.14f},
      {93, 0.14f}, {94, 0.15f}, {105, 0.15f}, {106, 0.16f}, {5000, 0.16f},
  };
  for (const Case& c : cases) {
    // Setting the factor directly undoes the growth left by the previous case.
    gameState().DeployShapes.exp = 6.0f;
    gameState().DeployShapes.nLine = c.nLine;
    const std::int32_t budget = LineBudget::getLineTotal();
    EXPECT_EQ(gameState().DeployShapes.exp, 6.0f + c.step) << "line " << c.nLine;
    // On the plateau the factor stays 6: 0.873 * 5 * 6 * 1.5 = 39.29.
    if (c.step == 0.0f) {
      EXPECT_EQ(budget, 39) << "line " << c.nLine;
    }
  }
}

// The product is logged as a whole number: 5 * 6 = 30, then 5 * 6.08 = 30.4 also prints 30, and 39
// * 12 * 6 gives 2808. Mirrored means that level 1 logs the 0.03 interval of level 18, and level
// 18 logs the 0.2 of level 1.
TEST_F(LineBudgetTest, LogsOneDiagnosticLinePerCall) {
  LineBudget::getLineTotal();
  gameState().DeployShapes.nLine = 1;
  LineBudget::getLineTotal();
  gameState().reset();
  setShooter(18, 12, 40, 3, 3);
  gameState().DeployShapes.nLine = 107;
  LineBudget::getLineTotal();
  // p * old factor, "d", new factor, "lien is ", line, "dd", mirrored interval * 0.9.
  const std::vector<std::string> expected = {
      "30d6.08lien is 0dd0.027",
      "30d6.16lien is 1dd0.027",
      "2808d6.16lien is 107dd0.18",
  };
  EXPECT_EQ(log.lines, expected);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(LineBudgetTest, OutOfRangeFireSpeedLevelsBehaveAsTheNearestEnd) {
  struct Case {
    std::int32_t level;
    std::int32_t actsAs;
  };
  const Case cases[] = {{0, 1}, {-5, 1}, {INT_MIN, 1}, {19, 18}, {1000, 18}, {INT_MAX, 18}};
  for (const Case& c : cases) {
    gameState().reset();
    setShooter(c.actsAs, 12, 40, 3, 3);
    const std::int32_t throughput = LineBudget::ballThroughput();
    const std::int32_t firstRow = LineBudget::firstRowFromBase();
    const std::int32_t budget = LineBudget::getLineTotal();

    // Without this reset the second budget would start from the factor grown by the first, and
    // differ even when the level is clamped correctly.
    gameState().reset();
    setShooter(c.level, 12, 40, 3, 3);
    EXPECT_EQ(LineBudget::ballThroughput(), throughput) << c.level;
    EXPECT_EQ(LineBudget::firstRowFromBase(), firstRow) << c.level;
    EXPECT_EQ(LineBudget::getLineTotal(), budget) << c.level;
  }
}

// Throughput 5 times 0.6 makes the first row three times the fire power, far past the int range.
// Converting such a float to int is undefined in C++, so the limit has to apply before the cast.
TEST_F(LineBudgetTest, HugeFirePowerSaturatesInsteadOfOverflowing) {
  setShooter(1, 1, 6, 0, 0);
  gameState().PlayerController.firePowerAlgorithm = INT_MAX;
  EXPECT_EQ(LineBudget::firstRowFromBase(), INT_MAX);
  EXPECT_EQ(LineBudget::getLineTotal(), INT_MAX);
  gameState().PlayerController.firePowerAlgorithm = INT_MIN;
  EXPECT_EQ(LineBudget::firstRowFromBase(), INT_MIN);
}

TEST_F(LineBudgetTest, RollsMapToShapeCodes) {
  struct Case {
    std::int32_t roll;
    std::int32_t code;
  };
  const Case cases[] = {
      {0, LineBudget::kSquare},       {22, LineBudget::kSquare},     {23, LineBudget::kMoneySquare},
      {26, LineBudget::kMoneySquare}, {27, LineBudget::kEmpty},      {29, LineBudget::kEmpty},
      {30, LineBudget::kBallCircle},  {34, LineBudget::kBallCircle}, {35, LineBudget::kPlainCircle},
      {38, LineBudget::kPlainCircle}, {39, LineBudget::kEmpty},      {40, LineBudget::kDiamond},
      {49, LineBudget::kDiamond},     {50, LineBudget::kPentagon},   {54, LineBudget::kPentagon},
      {55, LineBudget::kHexagon},     {59, LineBudget::kHexagon},    {60, LineBudget::kTriangle},
      {69, LineBudget::kTriangle},    {70, LineBudget::kEmpty},      {104, LineBudget::kEmpty},
      {105, LineBudget::kEmpty},      {-1, LineBudget::kEmpty},
  };
  for (const Case& c : cases) EXPECT_EQ(LineBudget::shapeForRoll(c.roll), c.code) << c.roll;

  int empty = 0;
  for (int r = 0; r < 105; ++r) empty += LineBudget::shapeForRoll(r) == LineBudget::kEmpty;
  // Rolls 27 to 29, 39 and 70 to 104 are empty: 3 + 1 + 35 = 39.
  EXPECT_EQ(empty, 39);
}

// The upper bound of draw() is exclusive, so the rolls run from 0 to 104.
TEST_F(LineBudgetTest, SelectShapeMapsOneDrawOfZeroTo105) {
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    platform::Random::seed(seed);
    const std::int32_t code = LineBudget::selectShape();
    platform::Random::seed(seed);
    EXPECT_EQ(code, LineBudget::shapeForRoll(platform::draw(0, 105))) << "seed " << seed;
  }
}

TEST_F(LineBudgetTest, SplitsWithoutDrawsForZeroOrOneShape) {
  struct Case {
    std::int32_t x, total;
    std::vector<std::int32_t> parts;
  };
  const Case cases[] = {
      {0, 500, {}}, {-3, 500, {}}, {1, 500, {500}},
      {1, 1, {1}},  {1, 0, {0}},   {1, -25, {-2}},  // a twelfth, truncated toward zero
  };
  for (const Case& c : cases) {
    platform::Random::seed(7);
    EXPECT_EQ(LineBudget::generateXNumbersSumToTotal(c.x, c.total), c.parts)
        << c.x << "/" << c.total;
    // If the split had drawn, this value would come from later in the sequence than the first draw
    // after reseeding.
    const int next = platform::draw(0, 1000000);
    platform::Random::seed(7);
    EXPECT_EQ(next, platform::draw(0, 1000000)) << "drew for " << c.x << "/" << c.total;
  }
}

// Such parts need not add up to the total: for 12 parts of 3, eleven ones leave -8, so the last is
// 3 / 12 = 0 and the sum is 11.
TEST_F(LineBudgetTest, SmallTotalsGiveOnesAndATwelfth) {
  // Once 3 or less is left every further part is 1, the bounds being 1 or
  // below; the last part then takes total / 12. Seed-independent as a multiset.
  struct Case {
    std::int32_t x, total;
    std::vector<std::int32_t> sortedParts;
  };
  const Case cases[] = {
      {12, 3, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {3, 0, {0, 1, 1}},
      {2, -24, {-2, 1}},
      {2, -11, {0, 1}},  // a twelfth, not an eleventh
      {4, 2, {0, 1, 1, 1}},
      {2, 3, {1, 2}},  // the last part is what is left
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed = 0; seed < 5; ++seed) {
      platform::Random::seed(seed);
      auto parts = LineBudget::generateXNumbersSumToTotal(c.x, c.total);
      // The exchange with slot 0 depends on the seed, so only the sorted parts are fixed.
      std::sort(parts.begin(), parts.end());
      EXPECT_EQ(parts, c.sortedParts) << c.x << "/" << c.total << " seed " << seed;
    }
  }
}

TEST_F(LineBudgetTest, LargeTotalsSplitExactlyAndTheFirstPartMoves) {
  // Large enough that no bound sinks to 1: each part takes less than half of the rest, so over
  // 1000000 / 2048 = 488 remains after eleven.
  const std::int32_t total = 1000000;
  std::set<std::size_t> landedAt;
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    platform::Random::seed(seed);
    const auto parts = LineBudget::generateXNumbersSumToTotal(12, total);
    ASSERT_EQ(parts.size(), 12u);
    EXPECT_EQ(std::accumulate(parts.begin(), parts.end(), std::int64_t{0}), total);
    for (std::int32_t part : parts) EXPECT_GT(part, 0);

    // Replay the draws: eleven parts, each under half of what is left, the
    // rest, then the one exchange with slot 0.
    platform::Random::seed(seed);
    std::vector<std::int32_t> expected;
    std::int32_t sum = 0;
    // The bound uses the sum before this part is added; emplace_back returns the new element.
    for (int i = 0; i < 11; ++i) sum += expected.emplace_back(platform::draw(1, (total - sum) / 2));
    expected.push_back(total - sum);
    const auto slot = static_cast<std::size_t>(platform::draw(0, 12));
    std::swap(expected[0], expected[slot]);
    EXPECT_EQ(parts, expected) << "seed " << seed;
    landedAt.insert(slot);
  }
  // The exchange really happens, to the first and the last slot as well.
  EXPECT_GT(landedAt.size(), 6u);
}

TEST_F(LineBudgetTest, TwoPartsEitherKeepOrExchangeTheirPlaces) {
  // The first draw is 1 to 18 and leaves 21 to 38, so the parts differ and an exchange is visible.
  const std::int32_t total = 39;
  bool kept = false, exchanged = false;
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    platform::Random::seed(seed);
    const auto parts = LineBudget::generateXNumbersSumToTotal(2, total);
    platform::Random::seed(seed);
    const int first = platform::draw(1, total / 2);
    const int slot = platform::draw(0, 2);
    const std::vector<std::int32_t> expected =
        slot == 0 ? std::vector<std::int32_t>{first, total - first}
                  : std::vector<std::int32_t>{total - first, first};
    EXPECT_EQ(parts, expected) << "seed " << seed;
    (slot == 0 ? kept : exchanged) = true;
  }
  // Both outcomes must occur among the seeds, or one order would go untested.
  EXPECT_TRUE(kept);
  EXPECT_TRUE(exchanged);
}

}  // namespace
}  // namespace game
