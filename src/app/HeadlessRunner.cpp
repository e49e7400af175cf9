#include "app/HeadlessRunner.hpp"

#include <cstdio>
#include <memory>
#include <ostream>

#include "app/AutoplayBot.hpp"
#include "app/GameSetup.hpp"
#include "app/TapScript.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BallSolver.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "state/GameState.hpp"
#include "state/StatePrinter.hpp"

namespace app {

namespace {

// "physics: ball_steps=.. steepened=.. (..%) steep_course=.. (..%)
// pushed_out=.. placed_free=.. sent_home=.. longest_life_s=..": what the ball
// solver did in the run; the shares are of all ball steps.
void printPhysics(platform::Engine& engine, std::ostream& out) {
  const auto& s = engine.physics().balls().stats();
  const double share =
      s.ballSteps ? 100.0 * static_cast<double>(s.steepened) / static_cast<double>(s.ballSteps)
                  : 0.0;
  const double course =
      s.ballSteps ? 100.0 * static_cast<double>(s.steepSteps) / static_cast<double>(s.ballSteps)
                  : 0.0;
  char pct[64];
  std::snprintf(pct, sizeof pct, "%.3f%%) steep_course=%llu (%.3f%%", share,
                static_cast<unsigned long long>(s.steepSteps), course);
  out << "physics: ball_steps=" << s.ballSteps << " steepened=" << s.steepened << " (" << pct
      << ") pushed_out=" << s.pushedOut << " placed_free=" << s.placedFree
      << " sent_home=" << s.sentHome
      << " longest_life_s=" << static_cast<double>(s.longestLife) * platform::Time::kFixedDeltaTime
      << "\n";
}

}  // namespace

int HeadlessRunner::run(std::ostream& out) {
  platform::Engine engine;
  if (!GameSetup::prepare(options_, engine)) return 2;
  engine.loadSceneNow(options_.scene);
  std::unique_ptr<AutoplayBot> bot;
  if (options_.autoplay) bot = std::make_unique<AutoplayBot>(engine);
  for (long f = 0; f < options_.frames; ++f) {
    TapScript::apply(options_.taps, engine, f);
    if (bot) bot->beforeFrame();
    engine.frame(options_.dt);
    if (bot) bot->afterFrame();
  }
  if (bot) out << bot->report(options_.frames);
  if (options_.stats) printPhysics(engine, out);
  if (options_.printState) game::StatePrinter::print(game::gameState(), out);
  return 0;
}

}  // namespace app
