#include "spawn/LineBudget.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "state/GameState.hpp"
#include "state/Saturating.hpp"

// Budgets must come out the same on every build, so each float step below is
// its own statement on a float variable: one rounding to single precision per
// operation, never a fused multiply-add. Clang never fuses across statements;
// GCC may where the target has FMA (aarch64, -march=haswell and up) unless
// the build passes -ffp-contract=off.

namespace game {
namespace {

// Truncation toward zero. A huge fire power from an edited save must not turn
// into undefined behaviour, so out-of-range values saturate.
std::int32_t truncateToInt(float value) { return Saturating::truncate(value); }

// A shooter counts its shots per second, truncated, unless it owns fewer balls.
std::int32_t shooterTerm(float shotsPerSecond, std::int32_t balls) {
  return shotsPerSecond < static_cast<float>(balls) ? truncateToInt(shotsPerSecond) : balls;
}

struct GrowthRow {
  std::int32_t lastLine;  // the row applies up to and including this line
  float step;
};

// The 0 row is a deliberate plateau in the difficulty curve.
constexpr std::array<GrowthRow, 8> kGrowth = {{
    {32, 0.08f},
    {43, 0.09f},
    {51, 0.1f},
    {60, 0.0f},
    {74, 0.12f},
    {82, 0.13f},
    {93, 0.14f},
    {105, 0.15f},
}};
constexpr float kLateGrowth = 0.16f;  // line 106 and after

struct RollRow {
  std::int32_t lastRoll;  // the row applies up to and including this roll
  std::int32_t code;
};

constexpr std::array<RollRow, 11> kRolls = {{
    {22, LineBudget::kSquare},
    {26, LineBudget::kMoneySquare},
    {29, LineBudget::kEmpty},
    {34, LineBudget::kBallCircle},
    {38, LineBudget::kPlainCircle},
    {39, LineBudget::kEmpty},
    {49, LineBudget::kDiamond},
    {54, LineBudget::kPentagon},
    {59, LineBudget::kHexagon},
    {69, LineBudget::kTriangle},
    {104, LineBudget::kEmpty},
}};
constexpr std::int32_t kRollCount = 105;

}  // namespace

std::int32_t LineBudget::ballThroughput() {
  const GameState& g = gameState();
  const float shotsPerSecond = 1.0f / g.UpgradeMenu.fireInterval();
  const PlayerControllerFields& p = g.PlayerController;
  const std::int32_t sides = Saturating::add(shooterTerm(shotsPerSecond, p.leftNumberBalls),
                                             shooterTerm(shotsPerSecond, p.rightNumberBalls));
  return Saturating::add(sides, shooterTerm(shotsPerSecond, p.numberBalls));
}

std::int32_t LineBudget::firstRowFromBase() {
  const float throughput = static_cast<float>(ballThroughput());
  const float power = static_cast<float>(gameState().PlayerController.firePowerAlgorithm);
  float t = throughput * power;
  t = t / 5.0f;
  t = t + t;
  t = t * 1.5f;
  return truncateToInt(t);
}

float LineBudget::growthStep(std::int32_t nLine) {
  for (const GrowthRow& row : kGrowth)
    if (nLine <= row.lastLine) return row.step;
  return kLateGrowth;
}

std::int32_t LineBudget::getLineTotal() {
  GameState& g = gameState();
  const std::int32_t throughput = ballThroughput();
  const float expBefore = g.DeployShapes.exp;
  g.DeployShapes.exp = g.DeployShapes.exp + growthStep(g.DeployShapes.nLine);
  const float exp = g.DeployShapes.exp;

  // Strong shooters get slightly smaller budgets from fire-power level 10 on.
  const float discount = g.UpgradeMenu.firePowerLevel >= 10 ? 0.06f : 0.0f;
  const float mirrored = g.UpgradeMenu.mirroredFireInterval() * 0.9f;
  float speedFactor = 0.9f - mirrored;
  speedFactor = speedFactor - discount;
  const float power =
      static_cast<float>(throughput) * static_cast<float>(g.PlayerController.firePowerAlgorithm);

  // The pieces run together on purpose; log readers know the format.
  const float before = power * expBefore;
  // Formatted on the stack (one line per spawned line; a frame allocates
  // nothing): "%d" is std::to_string's form and "%.7g" FloatText's.
  char line[128];
  const int n = std::snprintf(line, sizeof line, "%dd%.7glien is %ddd%.7g", truncateToInt(before),
                              static_cast<double>(exp), static_cast<int>(g.DeployShapes.nLine),
                              static_cast<double>(mirrored));
  platform::Log::debug(std::string_view(line, static_cast<std::size_t>(std::clamp(n, 0, 127))));

  const float scaledPower = power * exp;
  const float budget = speedFactor * scaledPower;
  const float total = budget * 1.5f;
  return truncateToInt(total);
}

std::int32_t LineBudget::selectShape() { return shapeForRoll(platform::draw(0, kRollCount)); }

std::int32_t LineBudget::shapeForRoll(std::int32_t r) {
  if (r < 0) return kEmpty;
  for (const RollRow& row : kRolls)
    if (r <= row.lastRoll) return row.code;
  return kEmpty;
}

std::vector<std::int32_t> LineBudget::generateXNumbersSumToTotal(std::int32_t x,
                                                                 std::int32_t total) {
  if (x <= 0) return {};
  std::vector<std::int32_t> parts(static_cast<std::size_t>(x));
  generateXNumbersSumToTotal(x, total, parts);
  return parts;
}

void LineBudget::generateXNumbersSumToTotal(std::int32_t x, std::int32_t total,
                                            std::span<std::int32_t> parts) {
  if (x <= 0) return;
  assert(static_cast<std::size_t>(x) <= parts.size() && "generateXNumbersSumToTotal: no room");
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < x - 1; ++i) {
    // 64-bit so that a total near the int range cannot overflow; the half of
    // the difference always fits back into 32 bits.
    const auto bound = static_cast<std::int32_t>((static_cast<std::int64_t>(total) - sum) / 2);
    // Once 3 or less is left the bound is 1 or below: draw(1, 1) and, for
    // hi < lo, draw(1, 0 or less) both yield lo = 1, a small positive part.
    parts[static_cast<std::size_t>(i)] = platform::draw(1, bound);
    sum += parts[static_cast<std::size_t>(i)];
  }
  // Nothing left once the drawn parts reach the total: the last shape gets a
  // twelfth of it, possibly 0 hit points (gone at the first hit).
  const auto last = static_cast<std::size_t>(x) - 1;
  parts[last] = sum < total ? total - sum : total / 12;
  if (x >= 2) {
    // The only shuffle: the first (on average largest) part trades places
    // with one slot, possibly itself.
    const int j = platform::draw(0, x);
    std::swap(parts[0], parts[static_cast<std::size_t>(j)]);
  }
}

}  // namespace game
