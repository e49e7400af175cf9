/*
 * Checks the progress gauge, which compares the best score with a threshold and sets a label, a
 * slider and a button from it. Each case builds a fresh harness and wires the objects by hand
 * before the first frame, because the gauge reads the score then and not again.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/progress.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Slider.hpp"
#include "support/GameHarness.hpp"

using game::gameState;
using testing_support::GameHarness;

TEST(progress, ShowsTheBestScoreAgainstItsThresholdAndUnlocksOnceReached) {
  struct Case {
    int highScore;
    const char* text;
    float slider;
    bool buttonOn;
  };
  // The slider is highScore / 5000 and may pass 1, as 7000 gives 1.4, while the text stops at the
  // threshold. Thousands are cut, not rounded: 1500 shows 1K.
  const Case cases[] = {
      {1500, "1K/5K", 0.3f, false},
      {7000, "5K/5K", 1.4f, true},
      {5000, "5K/5K", 1.0f, true},
      {0, "0/5K", 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highScore);
    GameHarness h;
    h.load(0);
    gameState().SceneTransition.highScore = c.highScore;
    platform::GameObject& ball = h.engine.createObject("Ball");
    auto& button = ball.addComponent<platform::Button>();
    // Starts disabled, so an enabled button can only be the gauge's doing.
    button.setEnabled(false);
    platform::GameObject& text = h.engine.createObject("Text");
    auto& label = text.addComponent<platform::Label>();
    auto& slider = h.engine.createObject("Slider").addComponent<platform::Slider>();
    auto& gauge = h.engine.createObject("gauge").addComponent<game::progress>();
    gauge.Ball = &ball;
    gauge.Slider = &slider;
    gauge.Text = &text;
    gauge.health = 5000.0f;
    h.frames(1);
    EXPECT_EQ(label.text, c.text);
    EXPECT_FLOAT_EQ(slider.value, c.slider);
    EXPECT_EQ(button.enabled(), c.buttonOn);
    // Computed once: a later high score changes nothing.
    gameState().SceneTransition.highScore = 100000;
    h.frames(1);
    EXPECT_EQ(label.text, c.text);
    EXPECT_EQ(button.enabled(), c.buttonOn);
  }
}
