#include <gtest/gtest.h>

#include "menus/SceneIndex.hpp"
#include "platform/ads/NoAdsClient.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "run/gameOver.hpp"
#include "support/GameHarness.hpp"

using game::gameState;
using testing_support::GameHarness;

namespace {

// The game-over panel alone with the scene's profile: nothing else saves the
// high score here, so what is on disk after the press is the panel's doing.
struct Panel {
  GameHarness h;
  Panel(int score, int highScore) {
    h.engine.scenes().registerScene(9, [](platform::Engine& e) {
      auto& player = e.createObject("Player").addComponent<game::Player>();
      platform::GameObject& panel = e.createObject("gameOverPanel");
      e.createObject("score", &panel).addComponent<platform::Label>();
      panel.addComponent<game::gameOver>().player = &player;
    });
    gameState().GameManager.score = score;
    h.load(9);  // the profile loads (no save file yet), the panel shows the score
    gameState().SceneTransition.highScore = highScore;
    h.frames(1);
  }
  void press() {
    h.engine.input().fingerDown(0, {270.0f, 480.0f});
    h.frames(1);
  }
};

}  // namespace

// The press records a beaten high score in memory and in the save file and
// returns to the start menu; a score that only equals the high score saves
// nothing, and the press still leads to the start menu.
TEST(GameOver, ThePressSavesABeatenHighScoreAndReturnsToTheMenu) {
  {
    Panel p(500, 100);
    EXPECT_EQ(p.h.engine.find("gameOverPanel/score")->getComponent<platform::Label>()->text, "500");
    p.h.frames(10);
    EXPECT_EQ(p.h.engine.scenes().activeScene(), 9) << "no press, no change";
    p.press();
    EXPECT_EQ(p.h.engine.scenes().activeScene(), 0);
    EXPECT_EQ(gameState().SceneTransition.highScore, 500);
    const auto saved = game::SaveSystem::LoadPlayer();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highscore, 500);
  }
  {
    Panel p(500, 500);
    p.press();
    EXPECT_EQ(p.h.engine.scenes().activeScene(), 0);
    EXPECT_FALSE(game::SaveSystem::LoadPlayer()) << "an equal score writes no save file";
  }
}

// The game-over card's hint says what a tap does: on a button (RETRY, WATCH
// REPLAY, or the head-up pause and speed buttons dimmed behind the panel) the
// tap is the button's, and the dimmed ones do nothing; outside the buttons it
// goes to the menu.
TEST(GameOver, TheHintSaysATapOutsideTheButtonsGoesToTheMenu) {
  GameHarness h;
  h.engine.setAds(std::make_unique<platform::NoAdsClient>());
  h.load(game::menus::kGame);
  h.frames(40);
  gameState().SceneTransition.gameOver = true;
  h.engine.time().setTimeScale(0.0f);
  h.frames(1);
  ASSERT_TRUE(h.shown("reviveCanvas/revivePanel"));
  h.tap({270.0f, 300.0f});  // beside the revive card: gives up
  ASSERT_TRUE(h.shown("gameOverCanvas/gameOverPanel"));
  EXPECT_EQ(
      h.engine.find("gameOverCanvas/gameOverPanel/hint")->getComponent<platform::Label>()->text,
      "Tap outside the buttons for the menu");
  for (const platform::Vec2 button :
       {platform::Vec2{500.0f, 912.0f}, platform::Vec2{436.0f, 912.0f}}) {
    h.tap(button);  // the dimmed pause and speed buttons
    EXPECT_EQ(h.engine.scenes().activeScene(), game::menus::kGame);
    EXPECT_TRUE(h.shown("gameOverCanvas/gameOverPanel"));
  }
  h.tap({100.0f, 150.0f});  // the dim below the card
  EXPECT_EQ(h.engine.scenes().activeScene(), game::menus::kStartMenu);
}
