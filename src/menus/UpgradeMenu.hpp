#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Component.hpp"
#include "state/GameState.hpp"
#include "sync/ProfileEvents.hpp"

namespace platform {
class GameObject;
}

namespace game {

class Player;

// The upgrade page's shop. Its five operations are bound to the page's
// buttons; a purchase takes the price from the money, raises the level and
// the next price in the game-wide record and in the page's Player alike, and
// saves the profile. An unaffordable or capped purchase changes nothing and
// saves nothing. Labels, under this component's object:
//   Image/scrollCanvas/<panel>/<item>/level/levelText       the level (screen text)
//   Image/scrollCanvas/<panel>/<item>/costButton/moneyScore the price or "Max" (world text)
class UpgradeMenu : public platform::ComponentBase<UpgradeMenu> {
 public:
  static constexpr std::int32_t kFireSpeedCap = 18;
  static constexpr std::int32_t kFirePowerCap = 999;
  static constexpr std::int32_t kNumberBallsCap = 100;
  static constexpr std::int32_t kSideShooterCap = 100;

  // Scene content (not owned; all live as long as the page).
  Player* player = nullptr;                    // the page's profile
  platform::GameObject* game = nullptr;        // its child "moneyScore" shows the money
  platform::GameObject* fadecanvas = nullptr;  // its child "panelFadeTransition" covers the page
  ProfileEvents* events = nullptr;             // told of each purchase; may be null

  void start() override;
  void update() override;

  // What the shop sells, one row an upgrade, read by the purchase and by the
  // page that shows it: where the page shows it, its cap, the price step
  // after a purchase below the cap (0: the price never changes), the level
  // and price it raises in the game-wide record and in the profile alike,
  // and the button handler below that buys it.
  struct Upgrade {
    const char* panel;
    const char* item;
    std::int32_t cap;
    std::int32_t priceStep;
    std::int32_t UpgradeMenuFields::*level;
    std::int32_t UpgradeMenuFields::*cost;
    std::int32_t Player::*playerLevel;
    std::int32_t Player::*playerCost;
    void (UpgradeMenu::*button)();
    const char* raiseNote = nullptr;  // a debug line before the price is raised
    const char* saveNote = nullptr;   // a debug line before the save
    const char* maxNote = nullptr;    // a debug line when the page opens at the cap
  };
  // In the shop's order (ShopItem), which the synced profile names them by.
  enum Item { kFireSpeed, kFirePower, kNumberBalls, kLeftFireBall, kRightFireBall, kItems };
  static const std::array<Upgrade, kItems> kUpgrades;

  // Button handlers: each buys its row of kUpgrades.
  void upgradeFireSpeed() { buy(kUpgrades[kFireSpeed]); }
  void upgradeFirePower() { buy(kUpgrades[kFirePower]); }
  void upgradeNumberBalls() { buy(kUpgrades[kNumberBalls]); }
  void upgradeLeftFireball() { buy(kUpgrades[kLeftFireBall]); }
  void upgradeRightFireBall() { buy(kUpgrades[kRightFireBall]); }

 private:
  // The one purchase: refused (nothing changes, nothing is saved) without
  // the price in hand or at the cap; else the money goes, the level rises,
  // the labels show it, the price rises (or "Max" shows), and the profile is
  // saved.
  void buy(const Upgrade& upgrade);
  platform::Routine turnOffCanvas(float seconds);
  void setLevel(const char* panel, const char* item, std::int32_t level);
  void setPrice(const char* panel, const char* item, std::int32_t price);
  void setMax(const char* panel, const char* item);
  // The text label of the named child of the item; nullptr when the page lacks it.
  platform::GameObject* itemChild(const char* panel, const char* item, const char* path);
  void save();

  platform::GameObject* child = nullptr;  // the last child looked up
};

}  // namespace game
