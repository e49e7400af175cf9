#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace game {

// The arithmetic and the random choices behind every line of shapes: the hit
// points of the two opening rows, the hit-point budget of each later line,
// the shape in each slot and the split of a budget over the shapes. The
// spawner (DeployShapes) calls these and puts the results into the scene.
//
// Everything reads the game-wide record (gameState()); only getLineTotal
// writes to it (DeployShapes.exp). Random choices go through platform::draw
// in the order documented per operation, so a seed replays a run. Float
// arithmetic is single precision, one rounding per step, in the order the
// comments give; a float becomes an integer by truncation toward zero,
// saturated at the 32-bit range (and 0 for not-a-number).
class LineBudget {
 public:
  // Shape codes answered by selectShape.
  static constexpr std::int32_t kEmpty = 0;
  static constexpr std::int32_t kSquare = 1;
  static constexpr std::int32_t kBallCircle = 2;  // releases a ball when destroyed
  static constexpr std::int32_t kDiamond = 3;
  static constexpr std::int32_t kPentagon = 4;
  static constexpr std::int32_t kHexagon = 5;
  static constexpr std::int32_t kTriangle = 6;  // one of four triangles, chosen at placement
  static constexpr std::int32_t kMoneySquare = 7;
  static constexpr std::int32_t kPlainCircle = 8;

  // Balls per second the three shooters can put into play: per shooter the
  // shots per second at the current fire speed, truncated, but no more than
  // the balls it owns (left, right, main).
  static std::int32_t ballThroughput();

  // Hit points of every shape of the two opening rows of a run.
  static std::int32_t firstRowFromBase();

  // Hit-point budget of one line. Advances DeployShapes.exp by the growth
  // step of DeployShapes.nLine first (so every call grows it, also a second
  // call on the same line) and logs one diagnostic line.
  static std::int32_t getLineTotal();

  // Added to DeployShapes.exp by a getLineTotal call on line nLine: rises
  // from 0.08 to 0.16 over the run, with a plateau of 0 for lines 52..60.
  static float growthStep(std::int32_t nLine);

  // One shape code for one slot; one draw(0, 105). Empty 39 times in 105.
  static std::int32_t selectShape();
  // The code for roll r, 0 <= r <= 104; any other roll leaves the slot empty.
  static std::int32_t shapeForRoll(std::int32_t r);

  // Splits total into x hit points in slot order; empty when x <= 0, with no
  // draw. Each of the first x - 1 parts is draw(1, (total - sum) / 2), the
  // last takes the rest (or total / 12 once nothing is left), then one
  // draw(0, x) picks the slot that trades places with slot 0. For totals of a
  // few dozen and more the parts add up to total exactly.
  static std::vector<std::int32_t> generateXNumbersSumToTotal(std::int32_t x, std::int32_t total);
  // The same split into the first x places of parts (x <= parts.size()),
  // without allocating: a line is split every few seconds of play.
  static void generateXNumbersSumToTotal(std::int32_t x, std::int32_t total,
                                         std::span<std::int32_t> parts);
};

}  // namespace game
