/*
 * Computes upgrade prices by formula: price counts purchases above defaultLevel, and nextCost
 * clamps a level into the sold range first, so it never meets the 0 that price gives outside it.
 */
#include "sync/ShopTable.hpp"

#include <algorithm>

namespace game {

std::int32_t ShopTable::defaultLevel(ShopItem item) {
  switch (item) {
    case ShopItem::FireSpeed:
    case ShopItem::FirePower:
      return 1;
    case ShopItem::NumberBalls:
      return 6;
    case ShopItem::LeftShooter:
    case ShopItem::RightShooter:
      return 0;
  }
  return 0;
}

std::int32_t ShopTable::cap(ShopItem item) {
  switch (item) {
    case ShopItem::FireSpeed:
      return 18;
    case ShopItem::FirePower:
      return 999;
    case ShopItem::NumberBalls:
    case ShopItem::LeftShooter:
    case ShopItem::RightShooter:
      return 100;
  }
  return 0;
}

std::int64_t ShopTable::price(ShopItem item, std::int32_t level) {
  if (level <= defaultLevel(item) || level > cap(item)) return 0;
  const std::int64_t k = level - defaultLevel(item);  // the k-th purchase
  switch (item) {
    case ShopItem::FireSpeed:
      return 20 + 10 * (k - 1);
    case ShopItem::FirePower:
      return 25;
    case ShopItem::NumberBalls:
      return 10 * k;
    case ShopItem::LeftShooter:
    case ShopItem::RightShooter:
      return 20 + 5 * (k - 1);
  }
  return 0;
}

std::int32_t ShopTable::nextCost(ShopItem item, std::int32_t level) {
  // At the cap the upper bound holds: FireSpeed at 18 clamps 19 back to 18, purchase 17, for 20 +
  // 10 * 16 = 180. std::clamp needs low <= high, so a cap must stay above its default level.
  const std::int32_t next = std::clamp(level + 1, defaultLevel(item) + 1, cap(item));
  return static_cast<std::int32_t>(price(item, next));
}

}  // namespace game
