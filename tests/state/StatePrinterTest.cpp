/*
 * Checks the text dump of a GameState: one "owner.field=value" line per field, in a fixed order
 * grouped by topic. The tests print a default or altered state into a string, split it into lines
 * and look up whole lines, so a change in a key, a default or a number's format shows up as a
 * missing line. The last test compares the printer's own order list with the names that
 * StateFields visits, which ties the two lists together.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "state/StateFields.hpp"
#include "state/StatePrinter.hpp"

namespace game {
namespace {

std::vector<std::string> printedLines(const GameState& g) {
  std::ostringstream out;
  StatePrinter::print(g, out);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A missing line is recorded as a failure but does not stop the test, so callers may drop the
// result and use the call as a plain check. The returned size lies past every real index, so in
// the order test the lines found after a missing one fail as well.
std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  ADD_FAILURE() << "missing line " << line;
  return lines.size();
}

TEST(StatePrinterTest, OneLinePerFieldInTopicOrder) {
  const auto lines = printedLines(GameState{});
  // Fatal, because front() and back() below are undefined on an empty vector. The count has to
  // change with each field added or removed.
  ASSERT_EQ(lines.size(), 57u);
  EXPECT_EQ(lines.front(), "SceneTransition.money=0");
  EXPECT_EQ(lines.back(), "BallMovement.multiplier=1.5");

  // Topics, not owners, decide the order: the score follows the high score,
  // and the end-of-run flags of several owners sit together.
  const std::vector<std::string> inOrder = {
      "SceneTransition.money=0",
      "SceneTransition.highScore=0",
      "GameManager.score=0",
      "SceneTransition.currBall=greyBall",
      "SceneTransition.muted=false",
      "UpgradeMenu.fireSpeedLevel=1",
      "UpgradeMenu.rightFireBallCost=20",
      "UpgradeMenu.fireSpeedValues=0.2,0.19,0.18,0.17,0.16,0.15,0.14,0.13,0.12,0.11,0.1,0.09,"
      "0.08,0.07,0.06,0.05,0.04,0.03",
      "PlayerController.firePowerAlgorithm=1",
      "PlayerController.rightBalls=0",
      "DeployShapes.running=true",
      "DeployShapes.exp=6",
      "GameManager.prevPowerup=none",
      "SceneTransition.gameOver=false",
      "Target.warning=false",
      "Target.bullet=none",
      "TargetRight.bullet=none",
      "Target.audioSource=none",
      "Target.ranLerp=false",
      "GameManager.deactivateSpeed=false",
  };
  // Starts at 0, and the first expected line sits at index 0, hence "at least" rather than
  // "greater than" in the loop.
  std::size_t previous = 0;
  for (const std::string& line : inOrder) {
    const std::size_t at = indexOf(lines, line);
    EXPECT_GE(at, previous) << line;
    previous = at;
  }

  std::set<std::string> keys;
  for (const std::string& line : lines) {
    const auto eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    EXPECT_TRUE(keys.insert(line.substr(0, eq)).second) << "twice: " << line;
  }
}

TEST(StatePrinterTest, PrintsChangedValuesInTheirTextForm) {
  GameState g;
  g.SceneTransition.currBall.reset();
  g.GameManager.prevPowerup = "speed";
  g.DeployShapes.exp = 6.0f + 0.08f;
  g.Target.frozen = true;
  g.PlayerController.numberBalls = -2;
  const auto lines = printedLines(g);
  indexOf(lines, "SceneTransition.currBall=none");
  indexOf(lines, "GameManager.prevPowerup=speed");
  indexOf(lines, "DeployShapes.exp=6.08");
  indexOf(lines, "Target.frozen=true");
  indexOf(lines, "PlayerController.numberBalls=-2");
}

TEST(StatePrinterTest, TemplatesAndTheSoundSourcePrintTheirNames) {
  // The two templates are held by address, so they live in the outer scope and outlast the final
  // print; only the shooter dies early.
  GameState g;
  platform::GameObject ball("greyBallTemplate");
  platform::GameObject power("powerBallTemplate");
  g.Target.bullet = &power;
  g.Target.bulletPlaceHolder = &ball;
  g.TargetLeft.bullet = &ball;
  {
    platform::GameObject shooter("Shooter");
    auto& source = shooter.addComponent<platform::AudioSource>();
    g.Target.audioSource = shooter.handleOf(&source);
    const auto lines = printedLines(g);
    indexOf(lines, "Target.bullet=powerBallTemplate");
    indexOf(lines, "Target.bulletPlaceHolder=greyBallTemplate");
    indexOf(lines, "Target.powerBall=none");
    indexOf(lines, "TargetLeft.bullet=greyBallTemplate");
    indexOf(lines, "Target.audioSource=Shooter");
  }
  // The shooter died with its scene; the record must not reach into it.
  indexOf(printedLines(g), "Target.audioSource=none");
}

// The printer's order names every field that StateFields passes, each once,
// and nothing else: a field added to the record and the visit but not to the
// order (or the other way round) fails here.
TEST(StatePrinterTest, ItsOrderNamesEachVisitedFieldOnce) {
  GameState g;
  std::multiset<std::string> visited;
  auto note = [&visited](std::string_view name, const auto&) { visited.emplace(name); };
  StateFields::visit(g, note);
  StateFields::visitReferences(g, note);
  // Multisets keep repeats: a name listed twice but visited once makes the two sides differ, where
  // plain sets would hide it.
  const std::multiset<std::string> printed(StatePrinter::order().begin(),
                                           StatePrinter::order().end());
  EXPECT_EQ(printed, visited);
  // Catches the case equality lets through, a name that appears twice on both sides.
  EXPECT_EQ(std::set<std::string>(printed.begin(), printed.end()).size(), printed.size());
}

}  // namespace
}  // namespace game
