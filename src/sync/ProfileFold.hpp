#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sync/ProfileOp.hpp"

namespace game {

// The profile that a log of operations adds up to.
struct SyncedProfile {
  std::array<std::int32_t, kShopItems> levels{};  // in ShopItem order
  std::array<std::int32_t, kShopItems> costs{};   // the next price of each
  std::string ballTheme;
  std::string squareTheme;
  bool muted = false;
  std::int32_t highscore = 0;
  std::int32_t money = 0;

  bool operator==(const SyncedProfile&) const = default;
};

// The one merge rule of a synced profile, applied to the server's log in its
// order by the game and by the server alike:
// - coins = coins earned - prices of the purchases that took effect; a run's
//   coins count once, whatever device or sequence number sends them again;
// - a purchase takes effect when it buys the level right above the one held,
//   at the shop's price, and the coins at that point of the log cover it;
//   otherwise it is undone and its price stays with the player (nothing was
//   spent), so two devices that bought the same level pay once;
// - a level is the highest bought; each choice is the last in the log; the
//   best score is the highest;
// - (device, seq) counts once: a device's operation at or below the highest
//   sequence number already applied for it is a repeat;
// - coins never go below zero. Device clocks play no part.
// The fold is its own snapshot: a copy of it plus the operations after gives
// what the whole log gives.
class ProfileFold {
 public:
  // Coins one operation may carry, and the profile's coins the file can hold.
  static constexpr std::int64_t kMaxCoinsPerEarn = 100'000;
  static constexpr std::int64_t kMaxCoins = 2'147'483'647;

  // An operation that did not count, and why.
  struct Undone {
    std::string device;
    std::uint64_t seq = 0;
    std::int64_t refund = 0;  // the price given back (0 when nothing was paid)
    std::string reason;       // "held", "coins", "price", "level", "run", "amount", "key", "import"
    bool operator==(const Undone&) const = default;
  };

  ProfileFold();

  // Applies one operation; false when it did not count (then undone() says why,
  // unless it was a repeat).
  bool apply(const ProfileOp& op);
  void applyAll(const std::vector<ProfileOp>& ops) {
    for (const ProfileOp& op : ops) apply(op);
  }

  SyncedProfile profile() const;
  std::int64_t earned() const { return earned_; }
  std::int64_t spent() const { return spent_; }
  // Coins at this point of the log: earned - spent, never below zero.
  std::int64_t balance() const { return earned_ - spent_; }
  std::uint64_t lastSeq(const std::string& device) const;
  const std::vector<Undone>& undone() const { return undone_; }

  // The whole state, so a snapshot compares equal to the fold it was made of.
  bool operator==(const ProfileFold&) const = default;

 private:
  friend struct ProfileFoldCodec;  // writes and reads the whole state

  void undo(const ProfileOp& op, std::int64_t refund, const char* reason);
  bool buy(ShopItem item, std::int32_t level, std::int64_t paid);

  std::array<std::int32_t, kShopItems> levels_{};
  std::int64_t earned_ = 0;
  std::int64_t spent_ = 0;
  std::string ball_;
  std::string theme_;
  bool muted_ = false;
  std::int64_t best_ = 0;
  std::map<std::string, std::uint64_t> lastSeq_;
  std::set<std::string> runs_;
  std::set<std::string> imported_;
  std::vector<Undone> undone_;
};

}  // namespace game
