#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

// The five things the shop sells, in the shop's order.
enum class ShopItem : std::uint8_t { FireSpeed, FirePower, NumberBalls, LeftShooter, RightShooter };
inline constexpr int kShopItems = 5;

// One thing that changed a player's profile on one device. A device numbers
// its own operations 1, 2, 3, ... (`seq`); (device, seq) names an operation
// everywhere, so one sent twice counts once. `clock` is the device's own Unix
// seconds, kept for people reading a log: the order that counts is the
// server's, never a device's clock.
struct ProfileOp {
  enum class Kind : std::uint8_t {
    Earn,      // a run's coins: `run`, `amount`
    Purchase,  // `item`, `level` bought, `amount` = the price paid
    Ball,      // ball skin chosen: `key`
    Theme,     // shape theme chosen: `key`
    Sound,     // sound switch: `muted`
    Best,      // a best score: `amount`
    // The profile a device held before it was first linked: `levels`, `amount`
    // = its coins, `best`. Counts as coins worth the levels and the coins,
    // then the levels bought at the shop's prices, so what two devices both
    // held is paid for once and the other price given back.
    Import,
  };

  std::string device;
  std::uint64_t seq = 0;
  std::int64_t clock = 0;
  Kind kind = Kind::Earn;
  std::string run;  // Earn: the run's id; a run earns once
  ShopItem item = ShopItem::FireSpeed;
  std::int32_t level = 0;   // Purchase: the level it reaches
  std::int64_t amount = 0;  // coins earned, price paid, coins held or the score
  std::string key;          // Ball, Theme
  bool muted = false;       // Sound
  std::array<std::int32_t, kShopItems> levels{};  // Import, in ShopItem order
  std::int64_t best = 0;                          // Import

  // The same operation: what idempotence compares when (device, seq) repeats.
  bool operator==(const ProfileOp&) const = default;
};

}  // namespace game
