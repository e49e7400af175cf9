#include <gtest/gtest.h>

#include <string>

#include "ads/googleads.hpp"
#include "platform/core/GameObject.hpp"
#include "shooting/Target.hpp"
#include "shooting/TargetLeft.hpp"
#include "shooting/TargetRight.hpp"
#include "support/GameHarness.hpp"
#include "support/LogCapture.hpp"

using game::gameState;
using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {

constexpr platform::Vec2 kEmpty{270.0f, 820.0f};

// A shape reaches the danger line: the end of the run, as the shape leaves it.
void endRun(GameHarness& h) {
  gameState().SceneTransition.gameOver = true;
  h.engine.time().setTimeScale(0.0f);
  h.frames(1);
  // All three shooters stop, and the descent.
  const platform::GameObject* cam = h.engine.find("Main Camera");
  EXPECT_FALSE(cam->getComponent<game::Target>()->enabled());
  EXPECT_FALSE(cam->getComponent<game::TargetLeft>()->enabled());
  EXPECT_FALSE(cam->getComponent<game::TargetRight>()->enabled());
  EXPECT_FALSE(gameState().Shape.moveDownEndGame);
}

// The first budget line a run's spawner logs: line 0 at DeployShapes.exp 6.08.
bool firstLineOfARun(const LogCapture& log) {
  for (const std::string& l : log.lines)
    if (l.find("d6.08lien is 0dd") != std::string::npos) return true;
  return false;
}

// The state a run starts from, whatever the last run left.
void expectAFreshRun(GameHarness& h, const LogCapture& log) {
  EXPECT_TRUE(firstLineOfARun(log));
  const game::GameState& g = gameState();
  EXPECT_FALSE(g.Target.isPower || g.Target.spedUp || g.Target.frozen);
  EXPECT_EQ(g.DeployShapes.nLine, 1);
  EXPECT_EQ(g.GameManager.score, 0);
  EXPECT_FALSE(g.GameManager.playedVideoAD);
  EXPECT_TRUE(g.DeployShapes.running);
  EXPECT_EQ(h.engine.time().timeScale(), 1.0f);
}

}  // namespace

// Every run starts from the same record: the line budget's factor and line
// count, the score and the revive start again, whether the next run comes
// through the start menu or the game scene is loaded again directly. A run
// that used its revive leaves the next run its own.
TEST(RunRestart, EveryRunStartsAfreshAndOffersItsOwnRevive) {
  GameHarness h;
  LogCapture log;
  h.load(0);
  h.frames(40);
  h.tap(kEmpty);
  ASSERT_EQ(h.engine.scenes().activeScene(), 1);
  expectAFreshRun(h, log);

  // Run 1: half a minute of play, an end, the revive's reward, a second end.
  h.engine.input().mouseMove({270.0f, 700.0f});
  h.frames(30 * 60);
  ASSERT_GT(gameState().DeployShapes.nLine, 10);
  endRun(h);
  ASSERT_TRUE(h.shown("reviveCanvas/revivePanel"));
  h.all<game::googleads>().at(0)->HandleUserEarnedReward(nullptr, {"test", 1.0});
  ASSERT_TRUE(gameState().GameManager.playedVideoAD);
  log.lines.clear();
  h.frames(5 * 60);
  // The revived run goes on: no panel comes back by itself.
  EXPECT_FALSE(h.shown("reviveCanvas/revivePanel"));
  EXPECT_FALSE(h.shown("gameOverCanvas/gameOverPanel"));
  EXPECT_EQ(h.engine.time().timeScale(), 1.0f);
  EXPECT_TRUE(h.engine.find("Main Camera")->getComponent<game::Target>()->enabled());
  EXPECT_FALSE(log.contains("game over"));
  // It ends with power-ups on: the next run must not inherit them.
  game::GameState& g = gameState();
  g.Target.isPower = g.Target.spedUp = g.Target.frozen = true;
  endRun(h);
  ASSERT_TRUE(h.shown("gameOverCanvas/gameOverPanel"));
  h.tap(kEmpty);
  ASSERT_EQ(h.engine.scenes().activeScene(), 0);

  // Run 2, through the start menu.
  h.frames(40);
  log.lines.clear();
  h.tap(kEmpty);
  ASSERT_EQ(h.engine.scenes().activeScene(), 1);
  expectAFreshRun(h, log);
  h.frames(20 * 60);
  endRun(h);
  EXPECT_TRUE(h.shown("reviveCanvas/revivePanel")) << "the second run's own revive";
  EXPECT_FALSE(h.shown("gameOverCanvas/gameOverPanel"));

  // Run 3: the game scene loaded again straight from the game scene, from a
  // run that ended with power-ups on and during a freeze (time stopped, the
  // spawner held).
  gameState().Target.isPower = gameState().Target.spedUp = gameState().Target.frozen = true;
  gameState().DeployShapes.running = false;
  gameState().GameManager.deactivateSpeed = true;  // a speed-up taken in the last frame
  log.lines.clear();
  h.load(1);
  expectAFreshRun(h, log);
  h.frames(1);
  EXPECT_EQ(gameState().BallMovement.multiplier, 1.5f) << "no speed-up from the last run";
  h.frames(150);  // 2.5 s: the next line comes after respawnTime, not after a freeze
  EXPECT_EQ(gameState().DeployShapes.nLine, 2);
}
