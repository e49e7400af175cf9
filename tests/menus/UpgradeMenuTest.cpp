/*
 * Checks the rules of the five upgrades: prices, caps, refusals, saving, log lines and the labels
 * that show them. The UpgradePage fixture opens the page and reads its labels, while most
 * purchases call the menu's methods directly; one test taps a button instead. Levels and money
 * live both in gameState() and in the Player, so tests that set them by hand write both copies. A
 * purchase also writes the save file, which is how a reopened page gets its values back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menus/UpgradeMenu.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "support/GameHarness.hpp"
#include "support/LogCapture.hpp"

using game::gameState;
using game::UpgradeMenu;
using testing_support::GameHarness;

namespace {

constexpr int kUpgradePage = 2;

// The upgrade page over a save file in the harness's fresh storage directory.
class UpgradePage : public ::testing::Test {
 protected:
  // Can be called again within a test to load the page anew; the one frame lets the new scene's
  // objects start before they are checked.
  void open() {
    h.load(kUpgradePage);
    h.frames(1);
  }
  // Looked up on every call, as is player(), so that both follow the current scene after another
  // open().
  UpgradeMenu& menu() { return *h.all<UpgradeMenu>().at(0); }
  game::Player& player() { return *h.all<game::Player>().at(0); }
  platform::GameObject& item(const std::string& path) {
    auto* o = menu().gameObject().find("Image/scrollCanvas/" + path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  std::string level(const std::string& path) {
    return item(path).find("level/levelText")->getComponent<platform::Label>()->text;
  }
  std::string price(const std::string& path) {
    return item(path).find("costButton/moneyScore")->getComponent<platform::TextMesh>()->text;
  }
  // Writes the shared state and the profile together, since a purchase is expected to leave the
  // same amount in both.
  void setMoney(int money) { gameState().SceneTransition.money = player().money = money; }
  // Storage starts empty, so the file exists only once something has been saved.
  bool saved() const { return std::filesystem::exists(game::SaveSystem::path()); }

  // Declared before the harness, so it is built first and destroyed last and outlives everything
  // that may log.
  testing_support::LogCapture log;
  GameHarness h;
};

// One upgrade's method, fields and price rule. The member pointers let a single loop run all five
// upgrades: level and cost point into the shared state, savedLevel and savedCost into the profile.
struct Row {
  const char* path;
  void (UpgradeMenu::*buy)();
  std::int32_t game::UpgradeMenuFields::*level;
  std::int32_t game::UpgradeMenuFields::*cost;
  std::int32_t game::Player::*savedLevel;
  std::int32_t game::Player::*savedCost;
  int startLevel;  // a fire-power run starts near its cap, to stay short
  int firstPrice;
  int step;
  int cap;
};

// The price before a purchase is firstPrice plus step for each one already made. Fire power has
// step 0, so its nine purchases from 990 to 999 cost 25 each.
const Row kRows[] = {
    {"shooterStats/fireSpeed", &UpgradeMenu::upgradeFireSpeed,
     &game::UpgradeMenuFields::fireSpeedLevel, &game::UpgradeMenuFields::fireSpeedCost,
     &game::Player::fireRate, &game::Player::fireRateCost, 1, 20, 10, 18},
    {"shooterStats/firePower", &UpgradeMenu::upgradeFirePower,
     &game::UpgradeMenuFields::firePowerLevel, &game::UpgradeMenuFields::firePowerCost,
     &game::Player::power, &game::Player::powerCost, 990, 25, 0, 999},
    {"shooterStats/numberBalls", &UpgradeMenu::upgradeNumberBalls,
     &game::UpgradeMenuFields::numberBallsLevel, &game::UpgradeMenuFields::numberBallsCost,
     &game::Player::numberBalls, &game::Player::numberBallsCost, 6, 10, 10, 100},
    {"skillsPanel/leftFireBall", &UpgradeMenu::upgradeLeftFireball,
     &game::UpgradeMenuFields::leftNumberBallsLevel, &game::UpgradeMenuFields::leftFireBallCost,
     &game::Player::leftFireBall, &game::Player::leftFireBallCost, 0, 20, 5, 100},
    {"skillsPanel/rightFireBall", &UpgradeMenu::upgradeRightFireBall,
     &game::UpgradeMenuFields::rightNumberBallsLevel, &game::UpgradeMenuFields::rightFireBallCost,
     &game::Player::rightFireBall, &game::Player::rightFireBallCost, 0, 20, 5, 100},
};

}  // namespace

// Every purchase from the start level to the cap: its price, the money, the
// labels, the profile; at the cap "Max", and a further tap changes nothing.
TEST_F(UpgradePage, PricesRiseByTheirStepUpToTheCapThenShowMax) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.path);
    open();
    auto& u = gameState().UpgradeMenu;
    // Sets the level in both places but leaves the price as the page loaded it, so the first check
    // in the loop proves firstPrice. Purchases of earlier rows stay in the save file, which does
    // no harm because each row has its own level and price fields.
    u.*r.level = player().*r.savedLevel = r.startLevel;
    int expected = r.firstPrice;
    for (int lvl = r.startLevel; lvl < r.cap; ++lvl) {
      ASSERT_EQ(u.*r.cost, expected) << "before level " << lvl + 1;
      // The 7 left over shows that exactly the price is taken, whatever it is: 27 - 20 = 7 for the
      // first fire-speed level.
      setMoney(expected + 7);
      (menu().*r.buy)();
      ASSERT_EQ(u.*r.level, lvl + 1);
      ASSERT_EQ(player().*r.savedLevel, lvl + 1);
      ASSERT_EQ(gameState().SceneTransition.money, 7);
      ASSERT_EQ(player().money, 7);
      ASSERT_EQ(level(r.path), std::to_string(lvl + 1));
      // The purchase that reaches the cap neither raises the price nor shows a number, so expected
      // stays at the last price paid.
      if (lvl + 1 < r.cap) {
        expected += r.step;
        ASSERT_EQ(price(r.path), std::to_string(expected));
      }
    }
    // The last price is kept, the label says "Max".
    EXPECT_EQ(u.*r.cost, expected);
    EXPECT_EQ(player().*r.savedCost, expected);
    EXPECT_EQ(price(r.path), "Max");
    // Far more than any price, so only the cap can be the reason for the refusal.
    setMoney(100000);
    (menu().*r.buy)();
    EXPECT_EQ(u.*r.level, r.cap);
    EXPECT_EQ(gameState().SceneTransition.money, 100000);
  }
}

TEST_F(UpgradePage, TheLastPricesOfADefaultProfile) {
  // 17 fire-speed purchases end at 180, 94 ball purchases at 940, the side
  // shooters' 100 at 515: the same rows, read from the other end.
  open();
  auto& u = gameState().UpgradeMenu;
  setMoney(1000000);
  // Stops one purchase short of the cap, where the price is the last one: 20 + 16 * 10 = 180. The
  // balls give 10 + 93 * 10 = 940 and the left shooter 20 + 99 * 5 = 515.
  for (int i = 0; i < 16; ++i) menu().upgradeFireSpeed();
  EXPECT_EQ(u.fireSpeedCost, 180);
  for (int i = 0; i < 93; ++i) menu().upgradeNumberBalls();
  EXPECT_EQ(u.numberBallsCost, 940);
  for (int i = 0; i < 99; ++i) menu().upgradeLeftFireball();
  EXPECT_EQ(u.leftFireBallCost, 515);
  menu().upgradeFireSpeed();
  menu().upgradeNumberBalls();
  menu().upgradeLeftFireball();
  EXPECT_EQ(u.fireSpeedLevel, 18);
  EXPECT_EQ(u.numberBallsLevel, 100);
  EXPECT_EQ(u.leftNumberBallsLevel, 100);
  // Each sum is an evenly rising series, (first + last) * count / 2: 1700, 44650 and 26750,
  // together 73100.
  EXPECT_EQ(gameState().SceneTransition.money,
            1000000 - (20 + 180) * 17 / 2 - (10 + 940) * 94 / 2 - (20 + 515) * 100 / 2);
}

TEST_F(UpgradePage, MoneyEqualToThePriceIsEnoughAndLeavesNothing) {
  open();
  setMoney(20);
  menu().upgradeFireSpeed();
  EXPECT_EQ(gameState().UpgradeMenu.fireSpeedLevel, 2);
  EXPECT_EQ(gameState().SceneTransition.money, 0);
  EXPECT_EQ(player().money, 0);
}

TEST_F(UpgradePage, RefusedPurchasesChangeNothingAndSaveNothing) {
  open();
  ASSERT_FALSE(saved());
  // One coin below the lowest price of these four, 20; the balls cost 10 and so get their own try
  // with 9.
  setMoney(19);
  menu().upgradeFireSpeed();
  menu().upgradeFirePower();
  menu().upgradeLeftFireball();
  menu().upgradeRightFireBall();
  setMoney(9);
  menu().upgradeNumberBalls();
  EXPECT_FALSE(saved());
  const auto& u = gameState().UpgradeMenu;
  EXPECT_EQ(u.fireSpeedLevel, 1);
  EXPECT_EQ(u.firePowerLevel, 1);
  EXPECT_EQ(u.numberBallsLevel, 6);
  EXPECT_EQ(u.leftNumberBallsLevel, 0);
  EXPECT_EQ(u.rightNumberBallsLevel, 0);
  EXPECT_EQ(gameState().SceneTransition.money, 9);
  EXPECT_EQ(price("shooterStats/fireSpeed"), "20");

  // A capped upgrade refuses with money in hand, and the file keeps its bytes.
  setMoney(1000);
  menu().upgradeFireSpeed();
  ASSERT_TRUE(saved());
  const auto written = std::filesystem::last_write_time(game::SaveSystem::path());
  // Set in memory only, without a save, so the file's write time can change only if the refused
  // purchase writes it.
  gameState().UpgradeMenu.rightNumberBallsLevel = player().rightFireBall = 100;
  menu().upgradeRightFireBall();
  EXPECT_EQ(std::filesystem::last_write_time(game::SaveSystem::path()), written);
  // Only the fire-speed purchase was paid: 1000 - 20.
  EXPECT_EQ(gameState().SceneTransition.money, 980);
}

TEST_F(UpgradePage, APurchaseSurvivesLeavingAndReenteringThePage) {
  open();
  // Pays for both first levels, 10 and 20, and leaves the 70 expected after reopening.
  setMoney(100);
  menu().upgradeNumberBalls();
  menu().upgradeRightFireBall();
  h.load(0);
  gameState().reset();  // only the file carries the profile now
  open();
  const auto& u = gameState().UpgradeMenu;
  EXPECT_EQ(u.numberBallsLevel, 7);
  EXPECT_EQ(u.numberBallsCost, 20);
  EXPECT_EQ(u.rightNumberBallsLevel, 1);
  EXPECT_EQ(u.rightFireBallCost, 25);
  EXPECT_EQ(gameState().SceneTransition.money, 70);
  EXPECT_EQ(level("shooterStats/numberBalls"), "7");
  EXPECT_EQ(price("shooterStats/numberBalls"), "20");
  EXPECT_EQ(price("skillsPanel/rightFireBall"), "25");
  EXPECT_EQ(menu()
                .gameObject()
                .engine()
                ->find("header/moneyChip/moneyScore")
                ->getComponent<platform::TextMesh>()
                ->text,
            "70");
}

TEST_F(UpgradePage, APageOpenedWithLevelsAtTheirCapsShowsMaxAtOnce) {
  open();
  player().fireRate = 18;
  player().power = 999;
  player().numberBalls = 100;
  player().leftFireBall = 100;
  // Below its cap of 100, so it still shows a price. That stays at 20 because only the level was
  // changed: the page shows the stored cost and doesn't work it out from the level.
  player().rightFireBall = 57;
  player().SavePlayer();
  // Drops the lines logged so far, so the checks see only what the second opening writes.
  log.lines.clear();
  open();
  EXPECT_TRUE(log.contains("100numberballslevelupgrade is"));
  EXPECT_TRUE(log.contains("maxing"));
  EXPECT_EQ(price("shooterStats/fireSpeed"), "Max");
  EXPECT_EQ(price("shooterStats/firePower"), "Max");
  EXPECT_EQ(price("shooterStats/numberBalls"), "Max");
  EXPECT_EQ(price("skillsPanel/leftFireBall"), "Max");
  EXPECT_EQ(price("skillsPanel/rightFireBall"), "20");
  EXPECT_EQ(level("skillsPanel/rightFireBall"), "57");
}

TEST_F(UpgradePage, PurchasesLogTheirLines) {
  open();
  setMoney(1000);
  log.lines.clear();
  menu().upgradeNumberBalls();
  EXPECT_EQ(log.lines, std::vector<std::string>{"stacked"});
  log.lines.clear();
  menu().upgradeLeftFireball();
  EXPECT_EQ(log.lines, std::vector<std::string>{"saving"});
  log.lines.clear();
  // Three purchases under one clear: none of them may log a line.
  menu().upgradeRightFireBall();
  menu().upgradeFirePower();
  menu().upgradeFireSpeed();
  EXPECT_TRUE(log.lines.empty());
}

// A tap on a price pill buys through the event system, once the cover is gone.
TEST_F(UpgradePage, TappingAPriceButtonBuysOnceTheCoverHasGone) {
  open();
  setMoney(100);
  auto* cover = h.engine.find("fadeCanvas/panelFadeTransition");
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->activeSelf());
  // The widget's centre is in canvas units while the finger is placed in window units, so it has
  // to be converted first.
  const platform::Vec2 at = h.engine.canvas().canvasToWindow(
      item("shooterStats/firePower").find("costButton")->getComponent<platform::Widget>()->center);
  auto tap = [&] {
    h.engine.input().fingerDown(0, at);
    h.frames(1);
    h.engine.input().fingerUp(0, at);
    h.frames(1);
  };
  tap();
  EXPECT_EQ(gameState().UpgradeMenu.firePowerLevel, 1);  // the cover took it
  // Enough game time for the cover to switch itself off; the same tap then reaches the button and
  // pays 25 of the 100.
  h.frames(30);
  EXPECT_FALSE(cover->activeSelf());
  tap();
  EXPECT_EQ(gameState().UpgradeMenu.firePowerLevel, 2);
  EXPECT_EQ(gameState().SceneTransition.money, 75);
}

TEST_F(UpgradePage, TheCoverWaitsInGameTime) {
  open();
  h.engine.time().setTimeScale(0.0f);
  // With time scale 0 these frames add no game time, so a cover that counted frames or real time
  // would be gone by now.
  h.frames(120);
  EXPECT_TRUE(h.engine.find("fadeCanvas/panelFadeTransition")->activeSelf());
  h.engine.time().setTimeScale(1.0f);
  h.frames(31);
  EXPECT_FALSE(h.engine.find("fadeCanvas/panelFadeTransition")->activeSelf());
}
