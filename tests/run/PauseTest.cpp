#include <gtest/gtest.h>

#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "run/MyPauseMenu.hpp"
#include "shooting/Target.hpp"
#include "support/GameHarness.hpp"
#include "support/LogCapture.hpp"

using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {

// Canvas pixels equal window pixels in the harness's 540 x 960 window.
constexpr platform::Vec2 kPauseButton{500.0f, 912.0f};
constexpr platform::Vec2 kMenuButton{270.0f, 360.0f};
constexpr platform::Vec2 kEmpty{270.0f, 700.0f};

struct Paused {
  GameHarness h;
  LogCapture log;
  platform::GameObject* menu = nullptr;
  game::Target* target = nullptr;

  Paused() {
    h.load(1);
    h.frames(40);  // past the fade-in
    h.tap(kPauseButton);
    menu = h.engine.find("pauseParent/PauseMenu");
    target = h.engine.find("Main Camera")->getComponent<game::Target>();
  }
  bool paused() const {
    return menu->activeSelf() && h.engine.time().timeScale() == 0.0f && !target->enabled();
  }
};

}  // namespace

// The press on the pause button pauses and does not resume by itself.
TEST(Pause, ThePauseButtonStopsTimeAndTheShooter) {
  Paused p;
  EXPECT_TRUE(p.log.contains("pause"));
  EXPECT_TRUE(p.paused());
  p.h.frames(10);
  EXPECT_TRUE(p.paused());
}

// Which touches resume: only touch 0, in its first frame, and not over a
// selected widget.
TEST(Pause, OnlyAFreshFirstTouchOffTheWidgetsResumes) {
  {
    Paused p;  // a press on the menu button selects it: ignored
    p.h.engine.input().fingerDown(0, kMenuButton);
    p.h.frames(1);
    EXPECT_TRUE(p.log.contains("Hit UI, Ignore Touch"));
    EXPECT_TRUE(p.paused());
  }
  {
    Paused p;  // a second finger never resumes
    p.h.engine.input().fingerDown(0, kMenuButton);
    p.h.frames(1);
    p.h.engine.input().fingerDown(1, kEmpty);
    p.h.frames(1);
    EXPECT_TRUE(p.paused());
  }
  {
    Paused p;  // a finger that is held, not new, never resumes
    p.h.engine.input().fingerDown(0, kMenuButton);
    p.h.frames(1);
    p.h.engine.input().fingerMove(0, kEmpty);
    p.h.frames(3);
    EXPECT_TRUE(p.paused());
  }
  {
    Paused p;  // a tap on the dimmed field resumes, and pausing again shows the same menu
    p.h.tap(kEmpty);
    EXPECT_TRUE(p.log.contains("Handle Touch"));
    EXPECT_FALSE(p.menu->activeSelf());
    EXPECT_EQ(p.h.engine.time().timeScale(), 1.0f);
    EXPECT_TRUE(p.target->enabled());
    p.h.tap(kPauseButton);
    EXPECT_EQ(p.h.engine.find("pauseParent/PauseMenu"), p.menu);
    EXPECT_TRUE(p.paused());
  }
}

// Escape pauses a running game and resumes a paused one, but leaves an
// end-of-run stop (time at 0 without the pause menu) alone.
TEST(Pause, EscapeTogglesThePauseOnlyWhileTheRunGoesOn) {
  Paused p;
  p.h.engine.input().back();
  p.h.frames(1);
  EXPECT_FALSE(p.menu->activeSelf());
  EXPECT_EQ(p.h.engine.time().timeScale(), 1.0f);
  EXPECT_TRUE(p.target->enabled());
  p.h.engine.input().back();
  p.h.frames(1);
  EXPECT_TRUE(p.paused());
  p.h.engine.input().back();
  p.h.frames(1);
  p.h.engine.time().setTimeScale(0.0f);  // a shape reached the danger line
  p.h.engine.input().back();
  p.h.frames(1);
  EXPECT_FALSE(p.menu->activeSelf());
}

// A press and release between two frames (a mouse click, a touchpad tap, a
// fast finger) still reaches the pause button.
TEST(Pause, AQuickClickOnThePauseButtonPauses) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "mouse" : "finger");
    GameHarness h;
    h.load(1);
    h.frames(40);
    platform::Input& in = h.engine.input();
    if (mouse) {
      in.mouseDown(kPauseButton);
      in.mouseUp(kPauseButton);
    } else {
      in.fingerDown(0, kPauseButton);
      in.fingerUp(0, kPauseButton);
    }
    h.frames(2);
    EXPECT_TRUE(h.engine.find("pauseParent/PauseMenu")->activeSelf());
    EXPECT_EQ(h.engine.time().timeScale(), 0.0f);
  }
}

// The aim stays where the last touch left it; neither the press on the pause
// button nor the tap that resumes swings it.
TEST(Pause, TheAimKeepsTheLastTouchThroughPauseAndResume) {
  GameHarness h;
  h.load(1);
  h.frames(40);
  const platform::GameObject* line = h.engine.find("aimLine");
  constexpr platform::Vec2 kLeft{40.0f, 600.0f}, kRight{500.0f, 600.0f};
  h.engine.input().fingerDown(0, kLeft);
  h.frames(3);
  const float towardTheTouch = line->rotation();
  EXPECT_GT(towardTheTouch, 100.0f) << "aims up and to the left";
  h.engine.input().fingerUp(0, kLeft);
  h.frames(5);
  EXPECT_FLOAT_EQ(line->rotation(), towardTheTouch) << "the finger lifted";

  h.engine.input().fingerDown(0, kPauseButton);
  h.frames(3);
  h.engine.input().fingerUp(0, kPauseButton);
  h.frames(1);
  ASSERT_EQ(h.engine.time().timeScale(), 0.0f);
  h.tap(kRight);
  ASSERT_EQ(h.engine.time().timeScale(), 1.0f);
  h.frames(5);
  EXPECT_FLOAT_EQ(line->rotation(), towardTheTouch) << "the pause and the resume tap";
}

// While an end-of-run panel shows, the pause button does nothing: a tap after
// it gives up the revive and the run stays stopped behind GAME OVER.
TEST(Pause, ThePauseButtonDoesNothingUnderTheEndOfRunPanels) {
  GameHarness h;
  h.load(1);
  h.frames(40);
  game::gameState().SceneTransition.gameOver = true;  // a shape reached the danger line
  h.engine.time().setTimeScale(0.0f);
  h.frames(1);
  const platform::GameObject* revive = h.engine.find("reviveCanvas/revivePanel");
  ASSERT_TRUE(revive->activeSelf());
  h.tap(kPauseButton);
  EXPECT_FALSE(h.engine.find("pauseParent/PauseMenu")->activeSelf());
  h.tap(kEmpty);
  EXPECT_TRUE(h.engine.find("gameOverCanvas/gameOverPanel")->activeSelf());
  h.frames(30);
  EXPECT_EQ(h.engine.time().timeScale(), 0.0f);
  EXPECT_FALSE(h.engine.find("Main Camera")->getComponent<game::Target>()->enabled());
}
