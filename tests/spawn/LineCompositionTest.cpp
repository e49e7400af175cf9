#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "scenes/BallTemplates.hpp"
#include "scenes/ExplosionTemplates.hpp"
#include "scenes/ShapeTemplates.hpp"
#include "shapes/Shape.hpp"
#include "spawn/DeployShapes.hpp"
#include "spawn/LineBudget.hpp"
#include "state/NumberAbbreviation.hpp"
#include "support/GameHarness.hpp"

using game::DeployShapes;
using game::gameState;
using game::LineBudget;
using game::Shape;
using testing_support::GameHarness;

namespace {

// The game scene with its spawner, held still (time scale 0, so the wave
// adds no line of its own) and with a shooter strong enough that every
// budget splits into parts that add up exactly. Each line is built by the
// real spawner on an empty field.
struct Lines {
  GameHarness h;
  DeployShapes* spawner = nullptr;

  Lines() {
    h.load(1);
    h.engine.time().setTimeScale(0.0f);
    spawner = h.engine.find("DeployShapes")->getComponent<DeployShapes>();
    gameState().PlayerController.firePowerAlgorithm = 40;
  }

  struct Built {
    std::vector<Shape*> shapes;
    std::int32_t first = 0, second = 0;  // the budgets of the line's calls
    float expBefore = 0, expAfter = 0;
  };

  // Line n from seed, as the spawner builds it with DeployShapes.exp = 7.
  Built build(int n, unsigned seed) {
    for (Shape* s : h.all<Shape>()) h.engine.destroy(s->gameObject());
    h.frames(1);
    game::GameState& g = gameState();
    g.DeployShapes.nLine = n;
    g.DeployShapes.exp = 7.0f;
    Built b;
    b.first = LineBudget::getLineTotal();
    b.second = LineBudget::getLineTotal();
    b.expBefore = g.DeployShapes.exp = 7.0f;
    platform::Random::seed(seed);
    spawner->spawnShapes();
    b.expAfter = g.DeployShapes.exp;
    EXPECT_EQ(g.DeployShapes.nLine, n + 1);
    b.shapes = h.all<Shape>();
    return b;
  }

  // A shape's burst is the one listed with its colour in the theme: on
  // "colorful" the colours take the explosions 0, 1, 2, 3, 4 and 11.
  void expectExplosionOfItsColour(const Shape& s) {
    static constexpr int kExplosionOf[] = {0, 1, 2, 3, 4, 11};
    const auto& colours = spawner->colors();
    const auto colour = s.gameObject().getComponent<platform::SpriteRenderer>()->color;
    const auto k = std::find(colours.begin(), colours.end(), colour) - colours.begin();
    ASSERT_LT(k, 6) << "a colour of the theme";
    platform::TemplateStore& store = h.engine.templates();
    if (isBig(s))
      EXPECT_EQ(s.largeExplosion, scenes::ExplosionTemplates::large(store, kExplosionOf[k]));
    else
      EXPECT_EQ(s.explosion, scenes::ExplosionTemplates::small(store, kExplosionOf[k]));
  }

  static int column(const Shape& s) {
    const float x = s.gameObject().position().x;
    for (int c = 0; c < DeployShapes::kColumns; ++c)
      if (std::fabs(x - static_cast<float>(DeployShapes::positionsX[c])) < 1e-3f) return c;
    return -1;
  }
  static bool isBig(const Shape& s) { return s.gameObject().tag() == "Large"; }
  static bool isPowerUp(const Shape& s) {
    const std::string& t = s.gameObject().tag();
    return t == "powerball" || t == "freeze" || t == "speed";
  }
  static std::string label(const Shape& s) {
    return s.gameObject().find("ShapeText")->getComponent<platform::TextMesh>()->text;
  }
};

std::int32_t scaled(std::int32_t total, float factor) {
  return static_cast<std::int32_t>(static_cast<float>(total) * factor);
}

}  // namespace

// A normal line and a heavy line share out their whole budget over the
// line's shapes; the heavy line's budget is 1.3 times the call's.
TEST(LineComposition, NormalAndHeavyLinesShareOutTheirWholeBudget) {
  Lines lines;
  for (auto [n, factor] : {std::pair{5, 1.0f}, std::pair{25, 1.3f}}) {
    for (unsigned seed = 0; seed < 20; ++seed) {
      SCOPED_TRACE(testing::Message() << "line " << n << " seed " << seed);
      const Lines::Built b = lines.build(n, seed);
      if (b.shapes.empty()) continue;
      long long sum = 0;
      for (const Shape* s : b.shapes) {
        sum += s->health;
        lines.expectExplosionOfItsColour(*s);
      }
      EXPECT_EQ(sum, scaled(b.first, factor));
      EXPECT_FLOAT_EQ(b.expAfter, b.expBefore + LineBudget::growthStep(n)) << "one budget call";
    }
  }
}

// A big-shape line: the big shape (square or circle) takes 1.4 times the
// first budget and stands 0.45 above the line over columns c - 1 .. c + 1,
// c from 1 to 10; the row beside it shares 0.7 times the second budget over
// small shapes outside those columns and outside columns 9 to 11 (the row
// has nine slots), and places no money square or plain circle. The two
// big-shape rows after it (lines 17 and 18) follow the same rule.
TEST(LineComposition, BigShapeLinesLeaveTheBigShapesColumnsFree) {
  Lines lines;
  std::set<int> bigColumns;
  std::set<std::string> bigKinds;
  int exactRows = 0;
  for (int n : {16, 17, 18}) {
    for (unsigned seed = 0; seed < 150; ++seed) {
      SCOPED_TRACE(testing::Message() << "line " << n << " seed " << seed);
      if (n != 16) gameState().DeployShapes.spawnPositionForBigShape = 1 + seed % 10;
      const Lines::Built b = lines.build(n, seed);
      const int c = gameState().DeployShapes.spawnPositionForBigShape;
      const std::int32_t rowBudget = n == 16 ? b.second : b.first;
      long long rowSum = 0;
      int bigs = 0;
      for (const Shape* s : b.shapes) {
        if (Lines::isBig(*s)) {
          ++bigs;
          bigKinds.insert(s->gameObject().name());
          EXPECT_EQ(Lines::column(*s), c);
          EXPECT_FLOAT_EQ(s->gameObject().position().y, lines.spawner->spawnHeight + 0.45f);
          EXPECT_EQ(s->health, scaled(b.first, 1.4f));
          lines.expectExplosionOfItsColour(*s);
          continue;
        }
        const int col = Lines::column(*s);
        EXPECT_TRUE(col < c - 1 || col > c + 1) << "a small shape in column " << col;
        EXPECT_LE(col, 8) << "columns 9 to 11 have no slot on these lines";
        EXPECT_NE(s->gameObject().tag(), "money");
        EXPECT_NE(s->gameObject().name(), "normalCircle");
        EXPECT_FLOAT_EQ(s->gameObject().position().y, lines.spawner->spawnHeight);
        rowSum += s->health;
      }
      EXPECT_EQ(bigs, n == 16 ? 1 : 0);
      if (n == 16) {
        bigColumns.insert(c);
        EXPECT_FLOAT_EQ(b.expAfter, b.expBefore + 2 * LineBudget::growthStep(n))
            << "two budget calls";
      }
      // Parts of slots under the big shape, and of money squares and plain
      // circles, are lost; when none is, the row gets its whole share.
      EXPECT_LE(rowSum, scaled(rowBudget, 0.7f));
      exactRows += rowSum == scaled(rowBudget, 0.7f);
    }
  }
  EXPECT_GT(exactRows, 0);
  EXPECT_EQ(bigColumns, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(bigKinds, (std::set<std::string>{"LargeCircle", "LargeSquare"}));
}

// A power-up line: the power-up has a sixth of the first budget as hit
// points and shows a quarter of it; its column stays free; the other shapes
// share 1.2 times the second budget and include no money square or plain
// circle.
TEST(LineComposition, PowerUpLinesTakeASixthAndShowAQuarter) {
  Lines lines;
  int exactRows = 0;
  std::set<int> draws;
  const std::optional<std::string> previous[] = {std::nullopt, "speed", "power", "frozen"};
  for (unsigned seed = 0; seed < 160; ++seed) {
    const auto& prev = previous[seed % 4];
    SCOPED_TRACE(testing::Message() << "seed " << seed << " after " << prev.value_or("none"));
    gameState().GameManager.prevPowerup = prev;
    const Lines::Built b = lines.build(23, seed);
    const int column = gameState().DeployShapes.spawnPositionForPowerUp;
    long long rowSum = 0;
    int powerUps = 0;
    for (const Shape* s : b.shapes) {
      if (Lines::isPowerUp(*s)) {
        ++powerUps;
        EXPECT_EQ(Lines::column(*s), column);
        EXPECT_EQ(s->health, b.first / 6);
        EXPECT_EQ(Lines::label(*s), game::NumberAbbreviation::AbbreviateNumber(
                                        static_cast<float>(b.first / 4),
                                        game::NumberAbbreviation::kShapeLabelThreshold));
        continue;
      }
      EXPECT_NE(Lines::column(*s), column);
      EXPECT_NE(s->gameObject().tag(), "money");
      EXPECT_NE(s->gameObject().name(), "normalCircle");
      rowSum += s->health;
    }
    EXPECT_EQ(powerUps, 1);
    // The kind follows the draw: up to 29 speed, up to 59 power ball, else
    // freeze (after a power ball, the draws 30 to 59 become 3).
    const int v = lines.spawner->powerUpType;
    draws.insert(v);
    // The draw's range follows the last kind, so that no kind comes twice.
    const auto [lo, hi] = !prev              ? std::pair{0, 84}
                          : *prev == "speed" ? std::pair{30, 84}
                          : *prev == "power" ? std::pair{3, 84}
                                             : std::pair{0, 59};
    EXPECT_GE(v, lo);
    EXPECT_LE(v, hi);
    if (prev && *prev == "power") {
      EXPECT_TRUE(v == 3 || v >= 60) << v;
    }
    const char* kind = v <= 29 ? "speed" : v <= 59 ? "powerball" : "freeze";
    for (const Shape* s : b.shapes) {
      if (Lines::isPowerUp(*s)) {
        EXPECT_EQ(s->gameObject().tag(), kind) << "draw " << v;
      }
    }
    EXPECT_FLOAT_EQ(b.expAfter, b.expBefore + 2 * LineBudget::growthStep(23));
    EXPECT_LE(rowSum, scaled(b.second, 1.2f));
    exactRows += rowSum == scaled(b.second, 1.2f);
  }
  EXPECT_GT(exactRows, 0);
  // The seeds reach the edges of the kinds' ranges.
  for (auto [from, to] :
       {std::pair{25, 29}, std::pair{30, 34}, std::pair{55, 59}, std::pair{60, 64}}) {
    EXPECT_NE(draws.lower_bound(from), draws.upper_bound(to)) << from << ".." << to;
  }
}

// Every shape the spawner lays shows its hit points: in full up to 9999,
// from 10000 on in whole thousands ("10K"), as the shapes' labels switch.
TEST(LineComposition, EachShapeShowsItsHitPointsAbbreviatedFromTenThousand) {
  Lines lines;
  int whole4 = 0, abbreviated = 0;
  for (const std::int32_t power : {40, 400, 2000}) {
    gameState().PlayerController.firePowerAlgorithm = power;
    for (unsigned seed = 0; seed < 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "power " << power << ", seed " << seed);
      const Lines::Built b = lines.build(static_cast<int>(3 + seed), seed);
      for (const Shape* s : b.shapes) {
        if (s->health >= 1000000) continue;  // millions: the abbreviation's own test
        const std::string want =
            s->health >= 10000 ? std::to_string(s->health / 1000) + "K" : std::to_string(s->health);
        EXPECT_EQ(Lines::label(*s), want) << "health " << s->health;
        whole4 += s->health >= 1000 && s->health < 10000;
        abbreviated += s->health >= 10000;
      }
    }
  }
  // The lines reach both sides of the switch, well past the gauge's 1000.
  EXPECT_GT(whole4, 0);
  EXPECT_GT(abbreviated, 0);
}

// The circles that hold a ball show the ball of the run's skin: the spawner
// recolours the circle template's ball at the start of the run.
TEST(LineComposition, CirclesHoldTheBallOfTheRunsSkin) {
  GameHarness h;
  game::Player saved;
  saved.ballTheme = "orangeDiamond";
  game::SaveSystem::SavePlayer(saved);
  h.load(1);
  platform::TemplateStore& store = h.engine.templates();
  const platform::GameObject* skin = scenes::BallTemplates::ball(store, 15);
  const auto* want = skin->getComponent<platform::SpriteRenderer>();
  if (!want) want = skin->getComponentInChildren<platform::SpriteRenderer>();
  const auto* got = scenes::ShapeTemplates::get(store, "Circle")
                        ->find("ball")
                        ->getComponent<platform::SpriteRenderer>();
  ASSERT_NE(want, nullptr);
  EXPECT_EQ(got->color, want->color);
  EXPECT_EQ(got->sprite.name, want->sprite.name);
}
