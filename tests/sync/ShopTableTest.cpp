/*
 * Plays the upgrade page against ShopTable, one item at a time. Each row ties an item to the menu
 * method that buys it and to the player fields holding its level and next cost. The test buys
 * until the level stops moving, comparing level, charge and next cost with the table after each
 * purchase. The cap is then checked from where the buying ended.
 */
#include <gtest/gtest.h>

#include "menus/UpgradeMenu.hpp"
#include "profile/Player.hpp"
#include "state/GameState.hpp"
#include "support/GameHarness.hpp"
#include "sync/ShopTable.hpp"

namespace {

using game::gameState;
using game::ShopItem;
using game::ShopTable;
using game::UpgradeMenu;

// The price table the synced profile is judged by is the one the upgrade page
// charges: every level of every item bought from a default profile.
TEST(ShopTable, ChargesWhatTheUpgradePageCharges) {
  struct Row {
    ShopItem item;
    // Member pointers let one loop drive all five items; a row that pairs the wrong fields would
    // compare unrelated values.
    void (UpgradeMenu::*buy)();
    std::int32_t game::Player::*level;
    std::int32_t game::Player::*cost;
  };
  const Row rows[] = {
      {ShopItem::FireSpeed, &UpgradeMenu::upgradeFireSpeed, &game::Player::fireRate,
       &game::Player::fireRateCost},
      {ShopItem::FirePower, &UpgradeMenu::upgradeFirePower, &game::Player::power,
       &game::Player::powerCost},
      {ShopItem::NumberBalls, &UpgradeMenu::upgradeNumberBalls, &game::Player::numberBalls,
       &game::Player::numberBallsCost},
      {ShopItem::LeftShooter, &UpgradeMenu::upgradeLeftFireball, &game::Player::leftFireBall,
       &game::Player::leftFireBallCost},
      {ShopItem::RightShooter, &UpgradeMenu::upgradeRightFireBall, &game::Player::rightFireBall,
       &game::Player::rightFireBallCost},
  };
  for (const Row& r : rows) {
    // A fresh harness per row keeps the levels and money of one item out of the next.
    testing_support::GameHarness h;
    h.load(2);
    h.frames(1);
    UpgradeMenu& menu = *h.all<UpgradeMenu>().at(0);
    game::Player& player = *h.all<game::Player>().at(0);
    ASSERT_EQ(player.*r.level, ShopTable::defaultLevel(r.item));
    ASSERT_EQ(player.*r.cost, ShopTable::nextCost(r.item, player.*r.level));
    int bought = 0;
    for (;;) {
      // Money is reset in both the scene state and the player before each purchase, so the charge
      // is simply 1'000'000 minus what is left.
      gameState().SceneTransition.money = player.money = 1'000'000;
      const std::int32_t level = player.*r.level;
      (menu.*r.buy)();
      // An unchanged level is the only normal way out, and it is read as having reached the cap.
      if (player.*r.level == level) break;
      ++bought;
      ASSERT_EQ(player.*r.level, level + 1);
      ASSERT_EQ(1'000'000 - player.money, ShopTable::price(r.item, level + 1))
          << static_cast<int>(r.item) << " level " << level + 1;
      ASSERT_EQ(player.*r.cost, ShopTable::nextCost(r.item, level + 1));
    }
    EXPECT_EQ(player.*r.level, ShopTable::cap(r.item));
    EXPECT_EQ(bought, ShopTable::cap(r.item) - ShopTable::defaultLevel(r.item));
    // One level past the cap, the table must give a price of 0.
    EXPECT_EQ(ShopTable::price(r.item, ShopTable::cap(r.item) + 1), 0);
  }
}

}  // namespace
