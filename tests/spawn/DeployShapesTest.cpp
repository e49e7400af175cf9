#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/core/Random.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "shapes/Shape.hpp"
#include "spawn/DeployShapes.hpp"
#include "spawn/LineBudget.hpp"
#include "support/GameHarness.hpp"
#include "support/LogCapture.hpp"

using game::gameState;
using game::Shape;
using testing_support::GameHarness;

namespace {

std::map<float, int> rowsByHeight(GameHarness& h) {
  std::map<float, int> rows;
  for (Shape* s : h.all<Shape>()) rows[s->gameObject().position().y]++;
  return rows;
}

}  // namespace

TEST(DeployShapes, RunStartsWithTwoRowsAndLineZeroInTheSameFrame) {
  GameHarness h;
  platform::Random::seed(11);
  h.load(1);
  EXPECT_EQ(gameState().DeployShapes.nLine, 1);
  const auto rows = rowsByHeight(h);
  EXPECT_EQ(rows.at(3.35f), 12);
  EXPECT_EQ(rows.at(3.8f), 12);
  EXPECT_EQ(rows.count(4.25f), 1u);  // line 0 (this seed leaves some slot filled)
  const int hp = game::LineBudget::firstRowFromBase();
  for (Shape* s : h.all<Shape>()) {
    if (s->gameObject().position().y < 4.0f) {
      EXPECT_EQ(s->health, hp);
    }
  }
  // Every shape wears a colour of the theme.
  const auto& colors = h.engine.find("DeployShapes")->getComponent<game::DeployShapes>()->colors();
  EXPECT_EQ(colors.size(), 6u);
  for (Shape* s : h.all<Shape>()) {
    const auto c = s->gameObject().getComponent<platform::SpriteRenderer>()->color;
    EXPECT_NE(std::find(colors.begin(), colors.end(), c), colors.end());
  }
}

TEST(DeployShapes, UnknownThemeFallsBackToColorful) {
  GameHarness h;
  gameState().SceneTransition.currTheme = "plaid";
  h.load(1);
  EXPECT_EQ(h.engine.find("DeployShapes")->getComponent<game::DeployShapes>()->colors().size(), 6u);
}

TEST(DeployShapes, PowerUpsNeverRepeatAKind) {
  GameHarness h;
  h.load(1);
  auto* d = h.engine.find("DeployShapes")->getComponent<game::DeployShapes>();
  testing_support::LogCapture log;
  std::map<std::string, std::map<std::string, int>> after;
  for (int seed = 0; seed < 300; ++seed) {
    platform::Random::seed(seed);
    const auto before = gameState().GameManager.prevPowerup;
    gameState().DeployShapes.nLine = 23;
    d->spawnShapes();
    const auto now = gameState().GameManager.prevPowerup;
    ASSERT_TRUE(now.has_value());
    if (before) {
      EXPECT_NE(*before, *now);
      after[*before][*now]++;
    }
  }
  // After "power" both other kinds come up.
  EXPECT_GT(after["power"]["speed"], 0);
  EXPECT_GT(after["power"]["frozen"], 0);
}

// The draw behind a line's power-up follows the last power-up's kind, so no
// kind comes twice in a row: the first of a run (none before it) draws over
// 0..84 and may be any of the three; after a speed, 30..84 (a power ball or a
// freeze); after a freeze, 0..59 (a speed or a power ball); after a power
// ball, 30..84 with 30..59 turned into 3 (a speed or a freeze). Up to 29 is a
// speed, up to 59 a power ball, the rest a freeze.
TEST(DeployShapes, EachPowerUpDrawHasItsExactRangeAndKinds) {
  GameHarness h;
  h.load(1);
  auto* d = h.engine.find("DeployShapes")->getComponent<game::DeployShapes>();
  struct Case {
    std::optional<std::string> previous;
    std::set<int> draws;  // every draw it can give
    std::set<std::string> kinds;
  };
  const auto range = [](int lo, int hi) {
    std::set<int> out;
    for (int v = lo; v <= hi; ++v) out.insert(v);
    return out;
  };
  std::set<int> afterPower = range(60, 84);
  afterPower.insert(3);
  const Case cases[] = {
      {std::nullopt, range(0, 84), {"speed", "power", "frozen"}},
      {"speed", range(30, 84), {"power", "frozen"}},
      {"frozen", range(0, 59), {"speed", "power"}},
      {"power", afterPower, {"speed", "frozen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previous.value_or("the first of a run"));
    std::set<int> draws;
    std::set<std::string> kinds;
    for (int seed = 0; seed < 1000; ++seed) {
      platform::Random::seed(static_cast<std::uint64_t>(seed));
      gameState().GameManager.prevPowerup = c.previous;
      gameState().DeployShapes.nLine = 23;
      d->spawnShapes();
      const int v = d->powerUpType;
      const std::string kind = *gameState().GameManager.prevPowerup;
      draws.insert(v);
      kinds.insert(kind);
      EXPECT_EQ(kind, v <= 29 ? "speed" : v <= 59 ? "power" : "frozen") << "draw " << v;
      for (Shape* s : h.all<Shape>()) h.engine.destroy(s->gameObject());
      h.frames(1, 0.0f);  // the line goes; no time passes
    }
    EXPECT_EQ(draws, c.draws);
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST(DeployShapes, FreezeHoldsTheLinesForTenSecondsThenRunActivateResumes) {
  GameHarness h;
  h.load(1);
  h.frames(1);
  gameState().DeployShapes.running = false;  // as a destroyed freeze shape does
  const int lines = gameState().DeployShapes.nLine;
  h.frames(3 * 60);  // the wave notices at its next check and hands over
  EXPECT_EQ(gameState().DeployShapes.nLine, lines);
  gameState().DeployShapes.running = true;  // set early: nothing restarts before the 10 s
  h.frames(6 * 60);
  EXPECT_EQ(gameState().DeployShapes.nLine, lines);
  h.frames(4 * 60);
  EXPECT_EQ(gameState().DeployShapes.nLine, lines + 1);
  h.frames(int(2.3f * 60));
  EXPECT_EQ(gameState().DeployShapes.nLine, lines + 2);
}

TEST(DeployShapes, LinesStandStillAtTimeScaleZero) {
  GameHarness h;
  h.load(1);
  h.engine.time().setTimeScale(0.0f);
  h.frames(600);
  EXPECT_EQ(gameState().DeployShapes.nLine, 1);
}

// A fire power large enough to saturate the line budget (an edited save)
// still gives every shape of every kind of line positive hit points: the
// heavy line's x1.3, the big shape's x1.4, the row's x0.7 and the power-up
// line's x1.2 stop at the int range instead of wrapping to negative values.
TEST(DeployShapes, HugeBudgetsGiveEveryShapePositiveHitPoints) {
  GameHarness h;
  h.load(1);
  auto* d = h.engine.find("DeployShapes")->getComponent<game::DeployShapes>();
  game::GameState& g = gameState();
  g.PlayerController.firePowerAlgorithm = INT32_MAX / 4;
  for (int line : {16, 17, 23, 25}) {
    for (int seed = 0; seed < 8; ++seed) {
      SCOPED_TRACE(testing::Message() << "line " << line << " seed " << seed);
      for (Shape* s : h.all<Shape>()) h.engine.destroy(s->gameObject());
      h.frames(1, 0.0f);  // the line goes; no time passes
      h.frames(1);
      platform::Random::seed(seed);
      g.DeployShapes.nLine = line;
      g.DeployShapes.spawnPositionForBigShape = 5;
      d->spawnShapes();
      const auto shapes = h.all<Shape>();
      ASSERT_FALSE(shapes.empty());
      for (Shape* s : shapes) EXPECT_GT(s->health, 0) << s->gameObject().name();
    }
  }
}
