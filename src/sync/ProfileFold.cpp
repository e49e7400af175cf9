/*
 * Replays operations one by one into levels, coins, choices and a best score. apply() first drops
 * repeats by device and sequence number, then judges the operation against the state left by those
 * before it, so their order matters. A refused operation is listed by undo(); coins are spent only
 * in buy(), which Purchase and Import share. profile() reads the state without changing it.
 */
#include "sync/ProfileFold.hpp"

#include <algorithm>
#include <cstring>

#include "state/SkinKeys.hpp"
#include "sync/ShopTable.hpp"

namespace game {

namespace {

// Clamping first keeps the cast in range: a negative value gives 0, and kMaxCoins is the largest
// int32.
std::int32_t toInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, ProfileFold::kMaxCoins));
}

}  // namespace

ProfileFold::ProfileFold() : ball_(SkinKeys::kBallKeys[0]), theme_(SkinKeys::kColorful) {
  for (int i = 0; i < kShopItems; ++i) levels_[i] = ShopTable::defaultLevel(ShopItem(i));
}

std::uint64_t ProfileFold::lastSeq(const std::string& device) const {
  auto it = lastSeq_.find(device);
  return it == lastSeq_.end() ? 0 : it->second;
}

// Only writes the refusal down: no coins move here, since a refused purchase never reached spent_.
void ProfileFold::undo(const ProfileOp& op, std::int64_t refund, const char* reason) {
  undone_.push_back({op.device, op.seq, refund, reason});
}

// Tests everything before changing anything, so a false leaves level and coins as they were.
bool ProfileFold::buy(ShopItem item, std::int32_t level, std::int64_t paid) {
  auto& held = levels_[static_cast<int>(item)];
  if (level != held + 1 || level > ShopTable::cap(item)) return false;
  if (paid != ShopTable::price(item, level) || balance() < paid) return false;
  held = level;
  spent_ += paid;
  return true;
}

bool ProfileFold::apply(const ProfileOp& op) {
  std::uint64_t& last = lastSeq_[op.device];
  if (op.seq <= last) return false;  // sent again
  // Taken before the checks below, so a refused operation uses up its number too.
  last = op.seq;

  switch (op.kind) {
    case ProfileOp::Kind::Earn:
      // Checked before the run is inserted, so a refused amount leaves the run free to earn later.
      if (op.amount <= 0 || op.amount > kMaxCoinsPerEarn) return undo(op, 0, "amount"), false;
      if (op.run.empty() || !runs_.insert(op.run).second) return undo(op, 0, "run"), false;
      // The cap is on the balance, not on earned_: with 500 spent, earned_ may reach
      // 2,147,484,147, which leaves 2,147,483,647.
      earned_ = std::min(earned_ + op.amount, kMaxCoins + spent_);
      return true;

    case ProfileOp::Kind::Purchase: {
      const auto i = static_cast<int>(op.item);
      if (i < 0 || i >= kShopItems) return undo(op, 0, "level"), false;
      // Nothing of an undone purchase was spent: its price is the player's.
      const std::int64_t refund = std::max<std::int64_t>(op.amount, 0);
      if (op.level <= levels_[i]) return undo(op, refund, "held"), false;
      if (op.level != levels_[i] + 1 || op.level > ShopTable::cap(op.item))
        return undo(op, refund, "level"), false;
      if (op.amount != ShopTable::price(op.item, op.level)) return undo(op, refund, "price"), false;
      // Level and price have passed by now, so only the balance can make buy() fail.
      if (!buy(op.item, op.level, op.amount)) return undo(op, refund, "coins"), false;
      return true;
    }

    case ProfileOp::Kind::Ball:
      if (!SkinKeys::isBall(op.key)) return undo(op, 0, "key"), false;
      ball_ = op.key;
      return true;

    case ProfileOp::Kind::Theme:
      if (!SkinKeys::isTheme(op.key)) return undo(op, 0, "key"), false;
      theme_ = op.key;
      return true;

    case ProfileOp::Kind::Sound:
      muted_ = op.muted;
      return true;

    case ProfileOp::Kind::Best:
      best_ = std::max(best_, std::clamp<std::int64_t>(op.amount, 0, kMaxCoins));
      return true;

    case ProfileOp::Kind::Import: {
      if (!imported_.insert(op.device).second) return undo(op, 0, "import"), false;
      // Worth its coins and the levels it held; each level is then bought at
      // the shop's price, and a level the player already holds is not paid
      // twice.
      std::int64_t worth = std::clamp<std::int64_t>(op.amount, 0, kMaxCoins);
      std::array<std::int32_t, kShopItems> want{};
      for (int i = 0; i < kShopItems; ++i) {
        const auto item = ShopItem(i);
        want[i] = std::clamp(op.levels[i], ShopTable::defaultLevel(item), ShopTable::cap(item));
        for (std::int32_t l = ShopTable::defaultLevel(item) + 1; l <= want[i]; ++l)
          worth += ShopTable::price(item, l);
      }
      // Credited before the purchases, because buy() needs the balance. With a default level of 1,
      // 3 wanted and 2 already held, the prices of 2 and 3 are credited but only 3 is bought, so
      // the price of 2 stays as coins.
      earned_ = std::min(earned_ + worth, kMaxCoins + spent_);
      for (int i = 0; i < kShopItems; ++i)
        for (std::int32_t l = levels_[i] + 1; l <= want[i]; ++l)
          if (!buy(ShopItem(i), l, ShopTable::price(ShopItem(i), l))) break;
      best_ = std::max(best_, std::clamp<std::int64_t>(op.best, 0, kMaxCoins));
      return true;
    }
  }
  return false;
}

SyncedProfile ProfileFold::profile() const {
  SyncedProfile p;
  p.levels = levels_;
  for (int i = 0; i < kShopItems; ++i) p.costs[i] = ShopTable::nextCost(ShopItem(i), levels_[i]);
  p.ballTheme = ball_;
  p.squareTheme = theme_;
  p.muted = muted_;
  p.highscore = toInt32(best_);
  p.money = toInt32(balance());
  return p;
}

}  // namespace game
