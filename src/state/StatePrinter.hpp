#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "state/GameState.hpp"

namespace game {

// Dumps the game-wide record for --print-state and for tests: one line
// "Owner.field=value" per field, grouped by topic (money and score, skins,
// upgrades, shooter stats, run progress, power-ups) in a fixed order that
// tools may rely on. Absent texts, templates and sound sources print "none";
// a template prints its name, the sound source the name of its object;
// bools print true/false, floats their default text (FloatText), the
// interval table its 18 values comma-separated.
class StatePrinter {
 public:
  static void print(const GameState& state, std::ostream& out);
  // The printed names in their order.
  static std::span<const std::string_view> order();
};

}  // namespace game
