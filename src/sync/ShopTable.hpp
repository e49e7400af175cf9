#pragma once

#include <cstdint>

#include "sync/ProfileOp.hpp"

namespace game {

// The shop's prices and caps as a table both the game and the server read:
// what the upgrade page charges from a default profile, level by level.
struct ShopTable {
  // The level a new profile holds.
  static std::int32_t defaultLevel(ShopItem item);
  // The highest level the shop sells.
  static std::int32_t cap(ShopItem item);
  // The price of reaching `level` from `level - 1`, in coins; 0 for a level
  // the shop does not sell (at or below the default, above the cap).
  static std::int64_t price(ShopItem item, std::int32_t level);
  // What the page shows as the next price for a profile at `level`: the
  // price of the next level, or at the cap the last price paid (the page
  // stops raising it there).
  static std::int32_t nextCost(ShopItem item, std::int32_t level);
};

}  // namespace game
