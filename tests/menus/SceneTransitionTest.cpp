#include <gtest/gtest.h>

#include <string>

#include "menus/SceneTransition.hpp"
#include "platform/core/Vec2.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "support/GameHarness.hpp"
#include "support/LogCapture.hpp"

using game::gameState;
using platform::Vec2;
using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {

// Canvas pixels of the start menu, which are window pixels of the headless
// 540 x 960 window.
constexpr Vec2 kPlayDisc{270.0f, 376.0f};
constexpr Vec2 kTitle{270.0f, 706.0f};
constexpr Vec2 kCreditsTile{334.0f, 132.0f};
constexpr Vec2 kUpgradeTile{78.0f, 132.0f};
constexpr Vec2 kStyleTile{206.0f, 132.0f};
constexpr Vec2 kCreditsBack{56.0f, 896.0f};
constexpr int kArmedFrame = 40;  // 0.67 s at 60 frames a second

game::SceneTransition& transition(GameHarness& h) { return *h.all<game::SceneTransition>().at(0); }

// A press and a release over the same point: a click on whatever is there.
void click(GameHarness& h, Vec2 at) {
  h.engine.input().fingerDown(0, at);
  h.frames(1);
  h.engine.input().fingerUp(0, at);
  h.frames(2);  // the click's load happens at the end of its frame
}

}  // namespace

// What a touch in the start menu does, once it is armed or before.
TEST(TapToPlay, OnlyAFreshFirstTouchOffTheSelectedWidgetsStartsARun) {
  struct Case {
    const char* what;
    int scene;
    int heldFrom;  // frame in which finger 0 goes down at kTitle and stays; -1 for none
    int tapFrame;  // frame of the event under test
    int finger;    // finger that goes down then (ignored when moving)
    bool moving;   // the event is finger 0 moving instead of a finger going down
    Vec2 at;
    bool deselect;    // nothing selected when the rule looks
    const char* log;  // the line written, or nullptr for neither
    bool startsRun;
  };
  const Case cases[] = {
      {"on the play disc", 0, -1, kArmedFrame, 0, false, kPlayDisc, false, "Handle Touch", true},
      {"on the title", 0, -1, kArmedFrame, 0, false, kTitle, false, "Handle Touch", true},
      {"on a button, selected", 0, -1, kArmedFrame, 0, false, kCreditsTile, false,
       "Hit UI, Ignore Touch", false},
      {"on a button, nothing selected", 0, -1, kArmedFrame, 0, false, kCreditsTile, true,
       "Handle Touch", true},
      {"in the first 0.5 s", 0, -1, 10, 0, false, kPlayDisc, false, nullptr, false},
      {"in the last frame before 0.5 s", 0, -1, 29, 0, false, kPlayDisc, false, nullptr, false},
      {"a second finger", 0, 10, kArmedFrame, 1, false, kPlayDisc, false, nullptr, false},
      {"a held finger moving", 0, 10, kArmedFrame, 0, true, kPlayDisc, false, nullptr, false},
      {"on the credits page",
       4,
       -1,
       kArmedFrame,
       0,
       false,
       {270.0f, 200.0f},
       false,
       nullptr,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness h;
    h.load(c.scene);
    platform::Input& input = h.engine.input();
    for (int f = 0; f < c.tapFrame; ++f) {
      if (f == c.heldFrom) input.fingerDown(0, kTitle);
      h.frames(1);
    }
    LogCapture log;
    if (c.moving)
      input.fingerMove(0, c.at);
    else
      input.fingerDown(c.finger, c.at);
    if (c.deselect) {
      // The event system selects a widget under a fresh touch 0, so the rule
      // is shown the same touch with the selection cleared.
      game::SceneTransition& t = transition(h);
      t.setEnabled(false);
      h.frames(1);
      h.engine.eventSystem().clearSelection();
      t.setEnabled(true);
      EXPECT_FALSE(t.IsPointerOverGameObject(0));
      t.update();
    } else {
      h.frames(1);
    }
    EXPECT_EQ(log.contains("Handle Touch"), c.log && std::string(c.log) == "Handle Touch");
    EXPECT_EQ(log.contains("Hit UI, Ignore Touch"),
              c.log && std::string(c.log) == "Hit UI, Ignore Touch");
    h.frames(1);
    EXPECT_EQ(h.engine.scenes().activeScene(), c.startsRun ? 1 : c.scene);
  }
}

// The start menu's tiles and the credits page's back button (or back key),
// pressed and released as a player would, reach their scenes and start no run.
TEST(SceneLoaders, EachButtonReachesItsScene) {
  struct Case {
    int from;
    Vec2 at;
    bool backKey;
    int to;
  };
  const Case cases[] = {
      {0, kUpgradeTile, false, 2}, {0, kStyleTile, false, 3}, {0, kCreditsTile, false, 4},
      {4, kCreditsBack, false, 0}, {4, {}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    GameHarness h;
    h.load(c.from);
    h.frames(kArmedFrame);  // past the cover, which takes the presses while it shows
    if (c.backKey) {
      h.engine.input().back();
      h.frames(2);
    } else {
      click(h, c.at);
    }
    EXPECT_EQ(h.engine.scenes().activeScene(), c.to);
  }
}

TEST(SceneLoaders, TheLoadersReachTheirScenes) {
  using Loader = void (game::SceneTransition::*)();
  struct Case {
    Loader loader;
    int to;
  };
  const Case cases[] = {
      {&game::SceneTransition::LoadCredits, 4},
      {&game::SceneTransition::LoadThemePage, 3},
      {&game::SceneTransition::loadUpgradePage, 2},
      {&game::SceneTransition::loadGame, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    GameHarness h;
    h.load(4);
    h.frames(1);
    (transition(h).*c.loader)();
    EXPECT_EQ(h.engine.scenes().activeScene(), 4);  // at the end of the frame
    h.frames(1);
    EXPECT_EQ(h.engine.scenes().activeScene(), c.to);
  }
}

// loadGame raises the high score in the record only: the file keeps its value.
TEST(SceneLoaders, LoadGameRaisesTheHighScoreInMemoryOnly) {
  struct Case {
    int score, best, expected;
  };
  for (const Case& c : {Case{5, 10, 10}, Case{10, 10, 10}, Case{11, 10, 11}}) {
    SCOPED_TRACE(c.score);
    GameHarness h;
    game::Player saved;
    saved.highscore = c.best;
    game::SaveSystem::SavePlayer(saved);
    h.load(4);
    h.frames(1);
    ASSERT_EQ(gameState().SceneTransition.highScore, c.best);
    gameState().GameManager.score = c.score;
    transition(h).loadGame();
    EXPECT_EQ(gameState().SceneTransition.highScore, c.expected);
    EXPECT_EQ(game::SaveSystem::LoadPlayer()->highscore, c.best);
    h.frames(1);
    EXPECT_EQ(h.engine.scenes().activeScene(), 0);
  }
}

TEST(SceneLoaders, CreationClearsTheEndOfRunRequest) {
  GameHarness h;
  gameState().SceneTransition.gameOver = true;
  h.load(0);
  EXPECT_FALSE(gameState().SceneTransition.gameOver);
}
