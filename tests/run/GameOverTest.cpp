#include <gtest/gtest.h>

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
