#include <gtest/gtest.h>

#include <map>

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
