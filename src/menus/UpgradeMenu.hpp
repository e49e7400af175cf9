#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"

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

  void start() override;
  void update() override;

  // Button handlers.
  void upgradeFireSpeed();
  void upgradeFirePower();
  void upgradeNumberBalls();
  void upgradeLeftFireball();
  void upgradeRightFireBall();

 private:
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
