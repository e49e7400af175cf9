#pragma once

#include <cstdint>
#include <string>

#include "sync/ProfileOp.hpp"

namespace game {

// What the pages tell of a player's own changes to the profile, as they make
// them. The synced profile's client records each as an operation; without a
// server nobody listens. Called on the main thread, before the page saves the
// profile, so an operation on disk never lags the save it explains.
class ProfileEvents {
 public:
  virtual ~ProfileEvents() = default;

  // A level bought at the shop: the level it reaches and the coins it took.
  virtual void purchased(ShopItem item, std::int32_t level, std::int64_t price) = 0;
  virtual void choseBall(const std::string& key) = 0;
  virtual void choseTheme(const std::string& key) = 0;
  virtual void choseSound(bool muted) = 0;
};

}  // namespace game
