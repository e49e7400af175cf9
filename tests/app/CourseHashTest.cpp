#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/CourseHash.hpp"
#include "state/GameState.hpp"

namespace {

using app::CourseHash;
using game::GameState;

// The course of three records, taken at the given seconds; the second record
// changed.
std::string course(const std::function<void(GameState&)>& change,
                   const std::vector<std::uint64_t>& seconds = {1, 2, 3}) {
  CourseHash hash;
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    GameState g;
    g.GameManager.score = static_cast<std::int32_t>(10 * (i + 1));
    g.DeployShapes.nLine = static_cast<std::int32_t>(i + 1);
    if (i == 1) change(g);
    hash.add(seconds[i], g);
  }
  return hash.hex();
}

// The course holds every game-play field of the record at every second, and
// when each second was; of the record, only the look is left out (the ball
// skin, the shape theme, mute), so a run re-skinned keeps its course.
TEST(CourseHash, LeavesOutTheLookAndNothingElse) {
  const std::string plain = course([](GameState&) {});
  EXPECT_EQ(plain.size(), 64u);
  EXPECT_EQ(plain.find_first_not_of("0123456789abcdef"), std::string::npos) << plain;
  EXPECT_EQ(course([](GameState&) {}), plain) << "the same record, another course";

  struct Change {
    const char* field;
    std::function<void(GameState&)> change;
    bool look;  // left out of the course
  };
  const std::vector<Change> changes = {
      {"SceneTransition.currBall", [](GameState& g) { g.SceneTransition.currBall = "redDiamond"; },
       true},
      {"SceneTransition.currBall (none)", [](GameState& g) { g.SceneTransition.currBall.reset(); },
       true},
      {"SceneTransition.currTheme", [](GameState& g) { g.SceneTransition.currTheme = "wood"; },
       true},
      {"SceneTransition.muted", [](GameState& g) { g.SceneTransition.muted = true; }, true},
      {"all of the look",
       [](GameState& g) {
         g.SceneTransition.currBall = "whiteBall";
         g.SceneTransition.currTheme = "blue";
         g.SceneTransition.muted = true;
       },
       true},
      {"GameManager.score", [](GameState& g) { g.GameManager.score += 1; }, false},
      {"GameManager.prevPowerup", [](GameState& g) { g.GameManager.prevPowerup = "speed"; }, false},
      {"GameManager.playedVideoAD", [](GameState& g) { g.GameManager.playedVideoAD = true; },
       false},
      {"DeployShapes.nLine", [](GameState& g) { g.DeployShapes.nLine += 1; }, false},
      {"DeployShapes.exp", [](GameState& g) { g.DeployShapes.exp += 0.5f; }, false},
      {"DeployShapes.running", [](GameState& g) { g.DeployShapes.running = false; }, false},
      {"Shape.moveDown", [](GameState& g) { g.Shape.moveDown = false; }, false},
      {"Target.frozen", [](GameState& g) { g.Target.frozen = true; }, false},
      {"Target.isPower", [](GameState& g) { g.Target.isPower = true; }, false},
      {"BallMovement.multiplier", [](GameState& g) { g.BallMovement.multiplier = 3.0f; }, false},
      {"SceneTransition.money", [](GameState& g) { g.SceneTransition.money += 1; }, false},
      {"SceneTransition.gameOver", [](GameState& g) { g.SceneTransition.gameOver = true; }, false},
      {"UpgradeMenu.fireSpeedLevel", [](GameState& g) { g.UpgradeMenu.fireSpeedLevel += 1; },
       false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.field);
    if (c.look)
      EXPECT_EQ(course(c.change), plain);
    else
      EXPECT_NE(course(c.change), plain);
  }

  // When each record was taken is part of the course, and so is every one of them.
  EXPECT_NE(course([](GameState&) {}, {1, 3, 4}), plain) << "the seconds' stamps";
  EXPECT_NE(course([](GameState&) {}, {1, 2}), plain) << "the last record";
}

}  // namespace
