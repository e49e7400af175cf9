/*
 * Saves a profile in which only the right side shooter has balls, reopens the start menu over it,
 * compares how the two badges are drawn, then taps the left one and expects scene 2.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

// The start menu's side-shooter badges: an unbought one is dim with a "+",
// a bought one bright with its balls, and either leads to the shop.
TEST(ShooterBadge, UnboughtShootersAreDimWithAPlusAndLeadToTheShop) {
  GameHarness h;
  h.load(0);
  game::Player* profile = h.all<game::Player>().front();
  profile->rightFireBall = 3;
  game::SaveSystem::SavePlayer(*profile);
  // The first load only supplies a Player to edit and save; this second one shows the badges over
  // the saved profile.
  h.load(0);
  // 40 frames are 0.67 s at 60 a second, past the 0.5 s cover that would take the press.
  h.frames(40);
  platform::GameObject* left = h.engine.find("leftShooterBadge");
  platform::GameObject* right = h.engine.find("rightShooterBadge");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->find("mark")->getComponent<platform::Label>()->text, "+");
  EXPECT_LT(left->find("muzzle")->getComponent<platform::Image>()->color.a, 0.5f);
  EXPECT_EQ(right->find("mark")->getComponent<platform::Label>()->text, "x3");
  EXPECT_EQ(right->find("muzzle")->getComponent<platform::Image>()->color.a, 1.0f);

  const platform::Vec2 at = left->getComponent<platform::Widget>()->center;
  h.engine.input().fingerDown(0, at);
  h.frames(1);
  h.engine.input().fingerUp(0, at);
  h.frames(1);
  EXPECT_EQ(h.engine.scenes().activeScene(), 2) << "the badge leads to the shop, not to a run";
}
