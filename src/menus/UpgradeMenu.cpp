/*
 * Runs the shop from one table: a row of kUpgrades ties a place on the page to member pointers
 * into the game-wide record and into Player, so buy() serves all five buttons without knowing
 * which upgrade it sells. start() draws levels and prices from the game-wide record, then writes
 * "Max" over the prices of capped rows. buy() checks against that same record, changes both copies
 * in step, redraws the row, reports the purchase and saves, in that order. Label lookups go
 * through the shared member child, which holds its value only until the next lookup.
 */
#include "menus/UpgradeMenu.hpp"

#include <cassert>
#include <limits>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Label.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerRanges.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"

namespace game {

// A loaded profile is clamped to the caps the shop sells up to.
static_assert(UpgradeMenu::kFireSpeedCap == PlayerRanges::kFireRate.hi);
static_assert(UpgradeMenu::kFirePowerCap == PlayerRanges::kPower.hi);
static_assert(UpgradeMenu::kNumberBallsCap == PlayerRanges::kNumberBalls.hi);
static_assert(UpgradeMenu::kSideShooterCap == PlayerRanges::kSideShooter.hi);

namespace {

constexpr const char* kShooterStats = "shooterStats";
constexpr const char* kSkillsPanel = "skillsPanel";

// Screen or world text, whichever the object carries.
void setText(platform::GameObject* o, const std::string& text) {
  // A missing object is passed over, so with assertions compiled out a page without the label
  // still buys and saves, and just shows nothing.
  if (!o) return;
  if (auto* label = o->getComponent<platform::Label>()) label->text = text;
  if (auto* mesh = o->getComponent<platform::TextMesh>()) mesh->text = text;
}

// A purchase needs the price in hand (equal is enough) and a level below the cap.
bool affordable(std::int32_t cost, std::int32_t level, std::int32_t cap) {
  // With 50 coins, a price of 50 and level 17 of 18 this holds; at level 18 it fails whatever the
  // money.
  return gameState().SceneTransition.money >= cost && level < cap;
}

// Prices come from a save file the player can edit: never overflow.
void raise(std::int32_t& price, std::int32_t step) {
  // The test subtracts from the maximum because price + step could itself overflow; step must not
  // be negative. With step 10 the limit is 2147483637, so a price of 2147483640 becomes 2147483647
  // and stays there.
  price = price > std::numeric_limits<std::int32_t>::max() - step
              ? std::numeric_limits<std::int32_t>::max()
              : price + step;
}

}  // namespace

// buy() casts a row's index straight to ShopItem, so if the two enums drifted apart, purchases
// would be reported under another item's name.
static_assert(static_cast<int>(ShopItem::FireSpeed) == UpgradeMenu::kFireSpeed &&
                  static_cast<int>(ShopItem::FirePower) == UpgradeMenu::kFirePower &&
                  static_cast<int>(ShopItem::NumberBalls) == UpgradeMenu::kNumberBalls &&
                  static_cast<int>(ShopItem::LeftShooter) == UpgradeMenu::kLeftFireBall &&
                  static_cast<int>(ShopItem::RightShooter) == UpgradeMenu::kRightFireBall &&
                  kShopItems == UpgradeMenu::kItems,
              "the shop's rows are in ShopItem's order");

// Rows must stand in the order of Item, since the handlers index by it; the assertion above
// compares the enums, not these rows. The item string is also the scene child's name. The trailing
// notes are positional (raise, save, max), so a row with just a later one fills the earlier with
// nullptr.
const std::array<UpgradeMenu::Upgrade, UpgradeMenu::kItems> UpgradeMenu::kUpgrades = {{
    {kShooterStats, "fireSpeed", kFireSpeedCap, 10, &UpgradeMenuFields::fireSpeedLevel,
     &UpgradeMenuFields::fireSpeedCost, &Player::fireRate, &Player::fireRateCost,
     &UpgradeMenu::upgradeFireSpeed, nullptr, nullptr, "maxing"},
    {kShooterStats, "firePower", kFirePowerCap, 0, &UpgradeMenuFields::firePowerLevel,
     &UpgradeMenuFields::firePowerCost, &Player::power, &Player::powerCost,
     &UpgradeMenu::upgradeFirePower},
    {kShooterStats, "numberBalls", kNumberBallsCap, 10, &UpgradeMenuFields::numberBallsLevel,
     &UpgradeMenuFields::numberBallsCost, &Player::numberBalls, &Player::numberBallsCost,
     &UpgradeMenu::upgradeNumberBalls, "stacked"},
    {kSkillsPanel, "leftFireBall", kSideShooterCap, 5, &UpgradeMenuFields::leftNumberBallsLevel,
     &UpgradeMenuFields::leftFireBallCost, &Player::leftFireBall, &Player::leftFireBallCost,
     &UpgradeMenu::upgradeLeftFireball, nullptr, "saving"},
    {kSkillsPanel, "rightFireBall", kSideShooterCap, 5, &UpgradeMenuFields::rightNumberBallsLevel,
     &UpgradeMenuFields::rightFireBallCost, &Player::rightFireBall, &Player::rightFireBallCost,
     &UpgradeMenu::upgradeRightFireBall},
}};

void UpgradeMenu::start() {
  const auto& u = gameState().UpgradeMenu;
  platform::Log::debug(std::to_string(u.numberBallsLevel) + "numberballslevelupgrade is");
  for (const Upgrade& up : kUpgrades) {
    // Prices are written for capped rows too; the last loop must come after this one, because
    // "Max" goes into the same label.
    setLevel(up.panel, up.item, u.*up.level);
    setPrice(up.panel, up.item, u.*up.cost);
  }
  update();

  // The cover goes up before the routine starts, which takes it down half a second later.
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(true);
  startRoutine(turnOffCanvas(0.5f));

  // A level past its cap (only an edited save has one) cannot be bought
  // either, so it shows "Max" too rather than a price that does nothing.
  for (const Upgrade& up : kUpgrades) {
    // Fire speed at level 18 of 18 gets "Max"; at 17 it keeps its price.
    if (u.*up.level < up.cap) continue;
    if (up.maxNote) platform::Log::debug(up.maxNote);
    setMax(up.panel, up.item);
  }
}

// The money label is read afresh from the game-wide record here, which is why buy() does not touch
// it.
void UpgradeMenu::update() {
  if (game)
    setText(child = game->find("moneyScore"), std::to_string(gameState().SceneTransition.money));
}

platform::Routine UpgradeMenu::turnOffCanvas(float seconds) {
  co_await platform::wait(seconds);
  // The panel is looked up again because other lookups may have changed child during the wait.
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(false);
}

void UpgradeMenu::buy(const Upgrade& up) {
  auto& u = gameState().UpgradeMenu;
  assert(player && "UpgradeMenu: the page has no Player");
  // The null test repeats the assertion for builds where assertions are compiled out. Leaving here
  // comes before any change, so a refused purchase needs no undoing.
  if (!player || !affordable(u.*up.cost, u.*up.level, up.cap)) return;
  // Kept because the raise below overwrites the cost, while the event must carry what was paid.
  // Fire speed at level 3 and price 30, bought with 100 coins, leaves 70 coins, level 4 and price
  // 40; the event gets level 4 and price 30.
  const std::int32_t price = u.*up.cost;
  ++(u.*up.level);
  // Both copies move by the same amount and neither is assigned from the other, so they agree
  // afterwards only if they agreed before.
  ++(player->*up.playerLevel);
  gameState().SceneTransition.money -= u.*up.cost;
  player->money -= u.*up.cost;
  setLevel(up.panel, up.item, u.*up.level);
  // Equality is enough: the level was below the cap and rose by one, so it cannot step over it.
  // The last purchase leaves the stored price as it was.
  if (u.*up.level == up.cap) {
    setMax(up.panel, up.item);
  } else {
    if (up.raiseNote) platform::Log::info(up.raiseNote);
    raise(u.*up.cost, up.priceStep);
    raise(player->*up.playerCost, up.priceStep);
    setPrice(up.panel, up.item, u.*up.cost);
  }
  if (up.saveNote) platform::Log::info(up.saveNote);
  // The rows are in the shop's order (ShopItem); the operation goes before
  // the save it explains.
  assert(&up >= kUpgrades.data() && &up < kUpgrades.data() + kItems);
  // The row's index comes from its address, so up must refer to an element of kUpgrades itself,
  // never to a copy.
  if (events) events->purchased(static_cast<ShopItem>(&up - kUpgrades.data()), u.*up.level, price);
  save();
}

platform::GameObject* UpgradeMenu::itemChild(const char* panel, const char* item,
                                             const char* path) {
  const std::string full = std::string("Image/scrollCanvas/") + panel + "/" + item + "/" + path;
  // For fire speed's level the path reads
  // Image/scrollCanvas/shooterStats/fireSpeed/level/levelText; renaming a scene object on the way
  // breaks the lookup.
  child = gameObject().find(full);
  assert(child && "UpgradeMenu: the page lacks an item label");
  return child;
}

void UpgradeMenu::setLevel(const char* panel, const char* item, std::int32_t level) {
  setText(itemChild(panel, item, "level/levelText"), std::to_string(level));
}

void UpgradeMenu::setPrice(const char* panel, const char* item, std::int32_t price) {
  setText(itemChild(panel, item, "costButton/moneyScore"), std::to_string(price));
}

void UpgradeMenu::setMax(const char* panel, const char* item) {
  setText(itemChild(panel, item, "costButton/moneyScore"), "Max");
}

// A purchase is a player's action: the durable save.
void UpgradeMenu::save() { SaveSystem::SavePlayer(*player, platform::Durability::Durable); }

}  // namespace game
