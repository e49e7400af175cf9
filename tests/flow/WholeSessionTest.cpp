#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ads/DemoAdsClient.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "profile/PlayerData.hpp"
#include "profile/SaveSystem.hpp"
#include "shapes/Shape.hpp"
#include "shooting/Target.hpp"
#include "shooting/TargetLeft.hpp"
#include "shooting/TargetRight.hpp"
#include "support/GameHarness.hpp"
#include "support/LogCapture.hpp"

using game::gameState;
using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {

// Canvas pixels are window pixels in the harness's 540 x 960 window.
constexpr platform::Vec2 kEmpty{270.0f, 820.0f};
constexpr platform::Vec2 kVideoButton{270.0f, 480.0f};

// Plays frames until done() or the limit; answers done().
template <typename Done>
bool playUntil(GameHarness& h, int limit, Done done) {
  for (int i = 0; i < limit && !done(); ++i) h.frames(1);
  return done();
}

bool shootersOn(GameHarness& h) {
  auto* cam = h.engine.find("Main Camera");
  return cam->getComponent<game::Target>()->enabled() &&
         cam->getComponent<game::TargetLeft>()->enabled() &&
         cam->getComponent<game::TargetRight>()->enabled();
}

}  // namespace

// One sitting with a real save file: the start menu, a run that ends at the
// danger line, the revive through the demo video whose reward comes from
// another thread, a second end straight to game over, and the press that
// saves the beaten high score and shows it in the start menu.
TEST(WholeSession, MenuRunReviveGameOverAndBackToTheMenu) {
  GameHarness h;
  platform::DemoAdsSettings ads;
  ads.loadDelaySeconds = 0.2;
  ads.videoSeconds = 0.5f;
  h.engine.setAds(std::make_unique<platform::DemoAdsClient>(h.engine, ads));
  LogCapture log;
  h.load(0);

  // Too early: the start menu is not armed for 0.5 s.
  h.frames(5);
  h.tap(kEmpty);
  EXPECT_EQ(h.engine.scenes().activeScene(), 0);
  h.frames(40);
  h.tap(kEmpty);
  EXPECT_EQ(h.engine.scenes().activeScene(), 1);

  // The shooter fires at the resting pointer; the field comes down.
  h.engine.input().mouseMove({270.0f, 700.0f});
  ASSERT_TRUE(playUntil(h, 120 * 60, [&] { return h.shown("reviveCanvas/revivePanel"); }));
  EXPECT_TRUE(log.contains("game over"));
  EXPECT_EQ(h.engine.time().timeScale(), 0.0f);
  EXPECT_FALSE(shootersOn(h));
  EXPECT_FALSE(gameState().Shape.moveDownEndGame);
  const float exp = gameState().DeployShapes.exp;
  const int score = gameState().GameManager.score;
  ASSERT_GT(score, 0);

  // The video: loaded by now, watched to its end; the reward arrives on the
  // ad's own thread and is handled in a later frame.
  h.frames(30);
  h.tap(kVideoButton);
  const bool revived = playUntil(h, 2000, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return h.engine.time().timeScale() == 1.0f;
  });
  ASSERT_TRUE(revived);
  EXPECT_FALSE(h.shown("reviveCanvas/revivePanel"));
  EXPECT_TRUE(shootersOn(h));
  EXPECT_TRUE(gameState().GameManager.playedVideoAD);
  EXPECT_FLOAT_EQ(gameState().DeployShapes.exp, exp - 1.2f);
  int low = 0;
  h.engine.forEachObject([&](platform::GameObject& o) {
    if (o.getComponent<game::Shape>() && !o.destroyPending() && o.position().y <= 4.0f) ++low;
  });
  EXPECT_EQ(low, 0) << "shapes left below the line a revive clears";

  // The second end goes straight to game over, logging nothing of it.
  log.lines.clear();
  ASSERT_TRUE(playUntil(h, 120 * 60, [&] { return h.shown("gameOverCanvas/gameOverPanel"); }));
  EXPECT_FALSE(log.contains("game over"));
  EXPECT_FALSE(h.shown("reviveCanvas/revivePanel"));
  const int final = gameState().GameManager.score;
  h.frames(2);
  EXPECT_EQ(
      h.engine.find("gameOverCanvas/gameOverPanel/score")->getComponent<platform::Label>()->text,
      std::to_string(final));

  // The press: the high score is saved, and the start menu shows it.
  h.tap(kEmpty);
  EXPECT_EQ(h.engine.scenes().activeScene(), 0);
  EXPECT_EQ(game::SaveSystem::LoadPlayer()->highscore, final);
  h.frames(1);
  EXPECT_EQ(h.engine.find("game/highscore")->getComponent<platform::Label>()->text,
            std::to_string(final));
}
