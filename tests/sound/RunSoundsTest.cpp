#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"
#include "support/GameHarness.hpp"
#include "support/HeardSounds.hpp"

using game::gameState;
using testing_support::GameHarness;

namespace {

using Recorder = testing_support::HeardSounds;

struct Listening {
  GameHarness h;
  std::vector<std::string> heard;
  Listening() { h.engine.audio().setOutput(std::make_unique<Recorder>(heard)); }
  int count(const std::string& name) const {
    return static_cast<int>(std::count(heard.begin(), heard.end(), name));
  }
  void tap(platform::Vec2 at) {
    h.engine.input().fingerDown(0, at);
    h.frames(1);
    h.engine.input().fingerUp(0, at);
    h.frames(1);
  }
};

}  // namespace

TEST(RunSounds, ARunSoundsItsEventsAndTheMuteSwitchSilencesThem) {
  Listening l;
  l.h.load(1);
  l.h.frames(240);  // four seconds: balls fly, shapes are hit and break
  EXPECT_GT(l.count("launch"), 5);
  EXPECT_GT(l.count("hit"), 0);
  EXPECT_GT(l.count("break") + l.count("hit"), 5);

  gameState().Target.isPower = true;
  l.h.frames(2);
  EXPECT_EQ(l.count("powerUpStart"), 1);
  gameState().Target.isPower = false;
  l.h.frames(2);
  EXPECT_EQ(l.count("powerUpEnd"), 1);

  gameState().SceneTransition.muted = true;
  const std::size_t before = l.heard.size();
  gameState().Target.frozen = true;
  l.h.frames(120);
  EXPECT_EQ(l.heard.size(), before) << "muted, yet something played";
}

// A muted profile is silent however its run starts: through the start menu,
// or straight into the game scene (the command line's --scene 1).
TEST(RunSounds, AMutedProfileIsSilentWithoutTheStartMenu) {
  Listening l;
  game::Player muted;
  muted.muted = true;
  game::SaveSystem::SavePlayer(muted);
  l.h.load(1);
  l.h.frames(240);
  EXPECT_TRUE(gameState().SceneTransition.muted);
  EXPECT_TRUE(l.heard.empty()) << l.heard.size() << " sounds, the first " << l.heard.front();
}

// The end of a run: the panel tells a new best from the best the run began
// with, sounds it, and RETRY starts the next run while a press elsewhere
// still goes to the menu.
TEST(RunSounds, GameOverWithANewBestAndRetry) {
  struct Case {
    int bestBefore;
    bool retry;
  };
  for (Case c : {Case{0, true}, Case{5000, false}}) {
    SCOPED_TRACE(c.bestBefore);
    Listening l;
    // The best score the run starts from comes from the save file.
    l.h.load(0);
    game::Player* profile = l.h.all<game::Player>().front();
    profile->highscore = c.bestBefore;
    game::SaveSystem::SavePlayer(*profile);
    l.h.load(1);
    l.h.frames(30);
    gameState().GameManager.score = 1234;
    gameState().GameManager.playedVideoAD = true;  // straight to game over
    gameState().SceneTransition.gameOver = true;
    l.h.frames(2);
    platform::GameObject* panel = l.h.engine.find("gameOverCanvas/gameOverPanel");
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    const bool best = c.bestBefore == 0;
    EXPECT_EQ(l.count("newBest"), best ? 1 : 0);
    EXPECT_EQ(l.count("runEnd"), best ? 0 : 1);
    EXPECT_EQ(panel->find("newBest")->getComponent<platform::Label>()->text,
              best ? "New best!" : "BEST 5000");

    l.tap(c.retry ? platform::Vec2{270.0f, 408.0f} : platform::Vec2{60.0f, 120.0f});
    EXPECT_EQ(l.h.engine.scenes().activeScene(), c.retry ? 1 : 0);
    // A fresh run, not the old one behind its panel.
    EXPECT_FALSE(l.h.shown("gameOverCanvas/gameOverPanel"));
    EXPECT_EQ(gameState().SceneTransition.highScore, std::max(1234, c.bestBefore));
  }
}
