#include <gtest/gtest.h>

#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Label.hpp"
#include "run/pauseParent.hpp"
#include "support/GameHarness.hpp"

using platform::Keys;
using testing_support::GameHarness;

// The F key (like the head-up button) steps 1x, 2x, 3x, 1x and the button
// shows the speed; pausing drops to 1x, and while paused it stays there.
TEST(FastForward, KeyStepsTheSpeedAndPauseDropsItToOneX) {
  GameHarness h;
  h.load(1);
  h.frames(40);
  platform::Time& time = h.engine.time();
  auto* caption =
      h.engine.find("Canvas/Game/fastForwardButton/caption")->getComponent<platform::Label>();
  auto pressF = [&] {
    h.engine.input().keys().down(Keys::kFastForward);
    h.frames(1);
    h.engine.input().keys().up(Keys::kFastForward);
    h.frames(1);
  };
  EXPECT_EQ(time.framesPerDraw(), 1);
  pressF();
  EXPECT_EQ(time.framesPerDraw(), 2);
  EXPECT_EQ(caption->text, "2x");
  pressF();
  EXPECT_EQ(time.framesPerDraw(), 3);
  pressF();
  EXPECT_EQ(time.framesPerDraw(), 1);
  pressF();
  pressF();
  EXPECT_EQ(time.framesPerDraw(), 3);
  h.engine.find("pauseParent")->getComponent<game::pauseParent>()->pause();
  h.frames(1);
  EXPECT_EQ(time.framesPerDraw(), 1);
  EXPECT_EQ(caption->text, "1x");
  pressF();
  EXPECT_EQ(time.framesPerDraw(), 1);
}
