#include "app/HeadlessRunner.hpp"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>

#include "app/DailyDriver.hpp"
#include "app/FrameDriver.hpp"
#include "app/GameSetup.hpp"
#include "app/RunSession.hpp"
#include "online/ProfileSync.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BallSolver.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"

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
  // Holds the text from inside the first pair of brackets to inside the second; the stream below
  // adds the outer two. With 1 steepened and 2 steep steps out of 8 the line reads "steepened=1
  // (12.500%) steep_course=2 (25.000%)".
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
  engine.setDrawing(false);
  std::unique_ptr<RunSession> session;
  std::unique_ptr<DailyDriver> daily;
  if (!GameSetup::prepare(options_, engine, &session, &daily)) return 2;
  FrameDriver::Hooks hooks;
  hooks.afterGameFrame = [&daily] { daily->afterFrame(); };
  FrameDriver driver(options_, engine, *session, nullptr, out, std::cerr, std::move(hooks));
  if (!driver.start()) return 2;
  while (driver.step()) {
  }
  driver.printReport();
  if (daily->board().on()) {
    // The outbox's sends, and this run's verdict, before the process goes.
    daily->settle(kSettleSeconds);
    if (!options_.link.empty()) {
      const auto& j = daily->links().sync->joining();
      using Step = game::ProfileSync::Joining::Step;
      out << "link: "
          << (j.step == Step::Joined   ? std::string("joined")
              : j.step == Step::Failed ? j.error
                                       : std::string("no answer"))
          << "\n";
    }
    if (const std::optional<game::Submission> s = daily->lastSubmission())
      out << s->line() << "\n";
    else if (options_.daily)
      out << "leaderboard: queued (the run did not end within --frames)\n";
  }
  if (options_.stats && options_.replay.empty()) printPhysics(engine, out);
  driver.printState();
  const int written = driver.writeRecord();
  if (driver.replayInvalid()) return 2;
  // A run that could not keep its progress says so instead of exiting 0 in
  // silence (its log goes nowhere by default). Replays and daily runs play in
  // a folder of their own that is thrown away.
  if (options_.replay.empty() && !options_.daily) {
    game::SaveSystem::Flush();
    game::SaveSystem::Poll();
    const auto& saves = game::gameState().SaveSystem;
    if (!saves.problem.empty()) {
      std::cerr << "shapefall: progress not saved: " << saves.problem << "\n";
      // A failed save is a failed run; a copy that only reads (another one
      // writes the folder) did what it could.
      if (saves.failing && written == 0) return 1;
    }
  }
  return written;
}

}  // namespace app
