/*
 * Brings the numbers of a profile into their allowed ranges in place and reports which ones moved;
 * the themes and the mute flag are left alone.
 */
#include "profile/PlayerRanges.hpp"

#include <algorithm>

#include "profile/PlayerData.hpp"

namespace game {
namespace {

// Names are appended in call order: a power of 1200 and money of -5 become 999 and 0, and the
// answer is "power, money".
void into(std::int32_t& v, PlayerRanges::Range r, const char* name, std::string& changed) {
  const std::int32_t c = std::clamp(v, r.lo, r.hi);
  if (c == v) return;
  v = c;
  if (!changed.empty()) changed += ", ";
  changed += name;
}

}  // namespace

std::string PlayerRanges::clamp(PlayerData& d) {
  std::string changed;
  into(d.fireRate, kFireRate, "fireRate", changed);
  into(d.power, kPower, "power", changed);
  into(d.numberBalls, kNumberBalls, "numberBalls", changed);
  into(d.powerCost, kPrice, "powerCost", changed);
  into(d.fireRateCost, kPrice, "fireRateCost", changed);
  into(d.numberBallsCost, kPrice, "numberBallsCost", changed);
  into(d.leftFireBall, kSideShooter, "leftFireBall", changed);
  into(d.rightFireBall, kSideShooter, "rightFireBall", changed);
  into(d.leftFireBallCost, kPrice, "leftFireBallCost", changed);
  into(d.rightFireBallCost, kPrice, "rightFireBallCost", changed);
  into(d.money, kCount, "money", changed);
  into(d.highscore, kCount, "highscore", changed);
  return changed;
}

std::int32_t PlayerRanges::addSaturated(std::int32_t a, std::int32_t b) {
  std::int32_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so b alone tells which end was
  // passed: kMax + 1 gives kMax.
  return b > 0 ? kMax : std::numeric_limits<std::int32_t>::min();
}

}  // namespace game
