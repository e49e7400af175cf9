/*
 * Presses the upgrade page's price buttons with a simulated finger and checks how its cards answer
 * in colour, caption, sound and coins. Both tests reach a card through card(), by its path under
 * the scroll canvas, and click() presses that card's button. The sound recorder in the first test
 * and the capped save file in the second are put in place before load(2), so the page starts with
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "menus/CoinCounter.hpp"
#include "menus/UpgradeCardLook.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "scenes/Palette.hpp"
#include "state/GameState.hpp"
#include "support/GameHarness.hpp"
#include "support/HeardSounds.hpp"

using game::gameState;
using testing_support::GameHarness;

namespace {

using Recorder = testing_support::HeardSounds;

platform::GameObject& card(GameHarness& h, const char* path) {
  platform::GameObject* o = h.engine.find(std::string("UpgradeMenu/Image/scrollCanvas/") + path);
  EXPECT_NE(o, nullptr) << path;
  return *o;
}

// Touches and lifts finger 0 at the button's centre, with a frame after each so that they arrive
// as two separate events. Only two frames have passed on return, early enough to catch the flash
// and the moving coin count.
void click(GameHarness& h, platform::GameObject& item) {
  const platform::Vec2 at = item.find("costButton")->getComponent<platform::Widget>()->center;
  h.engine.input().fingerDown(0, at);
  h.frames(1);
  h.engine.input().fingerUp(0, at);
  h.frames(1);
}

}  // namespace

// The shop shows what can be bought and what is missing, sounds a purchase
// and a refusal apart, flashes the level and counts the coins down.
TEST(UpgradeCardLook, GreysWhatCannotBeBoughtAndAnswersEveryPress) {
  GameHarness h;
  std::vector<std::string> heard;
  h.engine.audio().setOutput(std::make_unique<Recorder>(heard));
  h.load(2);
  // 15 lies between the two prices, giving one card of each kind: the balls leave 15 - 10 = 5,
  // while fire speed is short by 20 - 15 = 5.
  gameState().SceneTransition.money = 15;  // number of balls costs 10, fire speed 20
  // Long enough for the fade cover to go; while active it takes the taps meant for the buttons.
  h.frames(40);
  platform::GameObject& balls = card(h, "shooterStats/numberBalls");
  platform::GameObject& speed = card(h, "shooterStats/fireSpeed");
  auto pill = [](platform::GameObject& item) {
    return item.find("costButton/pill")->getComponent<platform::SpriteRenderer>()->color;
  };
  auto caption = [](platform::GameObject& item) {
    return item.find("buyCaption")->getComponent<platform::Label>()->text;
  };
  EXPECT_TRUE(pill(balls) == scenes::Palette::kGold);
  EXPECT_FALSE(pill(speed) == scenes::Palette::kGold);
  EXPECT_EQ(caption(balls), "UPGRADE");
  EXPECT_EQ(caption(speed), "NEED 5");

  click(h, speed);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "refused"), 1);
  EXPECT_EQ(gameState().SceneTransition.money, 15);

  const platform::Color chipBefore = balls.find("level")->getComponent<platform::Image>()->color;
  click(h, balls);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "purchase"), 1);
  EXPECT_EQ(gameState().SceneTransition.money, 5);
  EXPECT_FALSE(balls.find("level")->getComponent<platform::Image>()->color == chipBefore)
      << "the level flashes";
  const game::CoinCounter* counter = h.all<game::CoinCounter>().front();
  EXPECT_GT(counter->shown(), 5) << "the coins count down, not jump";
  // Gives both the count and the flash time to end, so the exact total and the old colour can be
  // checked.
  h.frames(60);
  EXPECT_EQ(counter->shown(), 5);
  EXPECT_TRUE(balls.find("level")->getComponent<platform::Image>()->color == chipBefore);
  // The missing part is worked out again from the new price and the remaining money: 20 - 5 = 15.
  EXPECT_EQ(caption(balls), "NEED 15") << "the next level costs 20";
}

// A capped upgrade's pill says "Max"; nothing above it says so again.
TEST(UpgradeCardLook, ACappedUpgradeShowsMaxOnceOnItsPill) {
  GameHarness h;
  game::Player capped;
  capped.power = 999;
  // Saved after the harness exists and before the scene loads, so the page finds the capped level
  // in the file.
  game::SaveSystem::SavePlayer(capped);
  h.load(2);
  h.frames(2);
  platform::GameObject& power = card(h, "shooterStats/firePower");
  EXPECT_EQ(power.find("costButton/moneyScore")->getComponent<platform::TextMesh>()->text, "Max");
  EXPECT_EQ(power.find("buyCaption")->getComponent<platform::Label>()->text, "");
  // The whole first price is missing, as this profile was saved without coins.
  EXPECT_EQ(
      card(h, "shooterStats/fireSpeed").find("buyCaption")->getComponent<platform::Label>()->text,
      "NEED 20");
}
