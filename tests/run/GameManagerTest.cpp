#include <gtest/gtest.h>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "profile/PlayerData.hpp"
#include "profile/SaveSystem.hpp"
#include "support/GameHarness.hpp"
#include "support/LogCapture.hpp"

using game::gameState;
using testing_support::GameHarness;

namespace {

std::string hudText(GameHarness& h, const char* name) {
  return h.engine.find(std::string("Canvas/Game/") + name)->getComponent<platform::Label>()->text;
}

std::int32_t savedHighScore() {
  auto saved = game::SaveSystem::LoadPlayer();
  return saved ? saved->highscore : -1;
}

}  // namespace

TEST(GameManager, DisplayShowsScoreBallsOwnedAndMoney) {
  GameHarness h;
  h.load(1);
  h.frames(1);
  EXPECT_EQ(hudText(h, "ballCount"), "x6");
  gameState().PlayerController.numberBalls += 1;
  gameState().PlayerController.leftNumberBalls = 2;
  gameState().PlayerController.rightNumberBalls = 3;
  gameState().GameManager.score = 42;
  gameState().SceneTransition.money = 7;
  h.frames(1);
  EXPECT_EQ(hudText(h, "ballCount"), "x12") << "main, left and right together";
  EXPECT_EQ(hudText(h, "score"), "42");
  EXPECT_EQ(hudText(h, "moneyScore"), "7");
}

// The high score is saved only when beaten, then follows the score; the
// money is saved every frame, also while time stands still.
TEST(GameManager, HighScoreAndMoneyReachTheSaveFile) {
  GameHarness h;
  h.load(1);
  auto& g = gameState();
  g.SceneTransition.highScore = 50;
  g.GameManager.score = 50;
  h.frames(1);
  EXPECT_EQ(savedHighScore(), 0);
  g.GameManager.score = 51;
  h.frames(1);
  EXPECT_EQ(g.SceneTransition.highScore, 51);
  EXPECT_EQ(savedHighScore(), 51);
  g.GameManager.score = 60;
  h.frames(1);
  EXPECT_EQ(savedHighScore(), 60);

  h.engine.time().setTimeScale(0.0f);
  g.SceneTransition.money = 12;
  g.GameManager.score = 61;
  h.frames(1);
  EXPECT_EQ(hudText(h, "score"), "61");
  EXPECT_EQ(game::SaveSystem::LoadPlayer()->money, 12);
}

// Each speed request runs its own 17 s; the first to end slows the balls.
TEST(GameManager, SpeedUpEndsSeventeenSecondsAfterTheEarliestRequest) {
  GameHarness h;
  testing_support::LogCapture log;
  h.load(1);
  auto& g = gameState();
  g.Shape.moveDownEndGame = false;  // keep the run going
  g.GameManager.deactivateSpeed = true;
  h.frames(1);
  EXPECT_EQ(g.BallMovement.multiplier, 3.0f);
  EXPECT_FALSE(g.GameManager.deactivateSpeed);
  h.frames(5 * 60);
  g.GameManager.deactivateSpeed = true;
  h.frames(11 * 60 + 50);
  EXPECT_EQ(g.BallMovement.multiplier, 3.0f);
  h.frames(20);
  EXPECT_EQ(g.BallMovement.multiplier, 1.5f);
  EXPECT_TRUE(log.contains("Slowed"));
}

// One freeze timer at a time: a freeze raised while it runs ends with it; one
// raised after it ended gets its own ten seconds.
TEST(GameManager, FreezeEndsTenSecondsAfterItsFirstFrame) {
  GameHarness h;
  h.load(1);
  // A new shape switches descent back on when it starts: no spawner here,
  // so only the run manager's timer ends a freeze.
  h.frames(1);
  h.engine.destroy(*h.engine.find("DeployShapes"));
  h.frames(1);
  auto& g = gameState();
  g.Shape.moveDownEndGame = false;
  auto freeze = [&] {
    g.Shape.moveDown = false;
    g.DeployShapes.running = false;
  };
  freeze();
  h.frames(1);
  h.frames(4 * 60);
  freeze();  // during the first
  h.frames(6 * 60 - 10);
  EXPECT_FALSE(g.Shape.moveDown);
  h.frames(20);
  EXPECT_TRUE(g.Shape.moveDown);
  EXPECT_TRUE(g.DeployShapes.running);
  freeze();  // after it
  h.frames(9 * 60);
  EXPECT_FALSE(g.Shape.moveDown);
  h.frames(70);
  EXPECT_TRUE(g.Shape.moveDown);
}
