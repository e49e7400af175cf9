#include "app/HeadlessRunner.hpp"

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>

#include "app/AutoplayBot.hpp"
#include "app/DailyDriver.hpp"
#include "app/GameSetup.hpp"
#include "app/ReplayCodec.hpp"
#include "app/RunSession.hpp"
#include "app/TapScript.hpp"
#include "daily/DailyChallenge.hpp"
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
  std::unique_ptr<RunSession> session;
  std::unique_ptr<DailyDriver> daily;
  if (!GameSetup::prepare(options_, engine, &session, &daily)) return 2;
  if (!options_.replay.empty()) return replay(engine, *session, out);

  if (!options_.record.empty() &&
      !std::ofstream(options_.record, std::ios::binary | std::ios::app)) {
    std::fprintf(stderr, "shapefall: cannot write replay file '%s'\n", options_.record.c_str());
    return 2;
  }
  if (options_.daily) {
    const std::optional<game::DailyChallenge> day =
        options_.daily->empty() ? game::DailyChallenge::today()
                                : game::DailyChallenge::fromDateText(*options_.daily);
    std::string error;
    if (!day || !session->startDaily(*day, error)) {
      std::fprintf(stderr, "shapefall: %s\n", day ? error.c_str() : "bad --daily date");
      return 2;
    }
  } else {
    engine.loadSceneNow(options_.scene);
  }
  std::unique_ptr<AutoplayBot> bot;
  if (options_.autoplay) bot = std::make_unique<AutoplayBot>(engine);
  engine.time().setFramesPerDraw(options_.speed);
  long f = 0;
  while (f < options_.frames) {
    // One drawn frame: as many whole game frames as fast-forward asks for.
    // Taps and the bot act in every game frame, so --frames and a tap's
    // frame mean game frames at any speed.
    const int perDraw = engine.time().framesPerDraw();
    for (int i = 0; i < perDraw && f < options_.frames; ++i, ++f) {
      TapScript::apply(options_.taps, engine, f);
      if (bot) bot->beforeFrame();
      float dt = options_.dt;
      session->beforeFrame(dt);
      engine.frame(dt);
      session->afterFrame(dt);
      daily->afterFrame();
      if (bot) bot->afterFrame();
    }
  }
  if (bot) out << bot->report(options_.frames);
  if (daily->board().on()) {
    // The outbox's sends, and this run's verdict, before the process goes.
    daily->settle(kSettleSeconds);
    if (const std::optional<game::Submission> s = daily->lastSubmission())
      out << s->line() << "\n";
    else if (options_.daily)
      out << "leaderboard: queued (the run did not end within --frames)\n";
  }
  if (options_.stats) printPhysics(engine, out);
  if (options_.printState) game::StatePrinter::print(game::gameState(), out);
  if (!options_.record.empty()) {
    const std::optional<std::string> run = session->lastRunBytes();
    if (!run) {
      std::fprintf(stderr, "shapefall: no run to record: the game scene never loaded\n");
      return 1;
    }
    std::string error;
    if (!ReplayCodec::writeBytes(*run, options_.record, error)) {
      std::fprintf(stderr, "shapefall: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

int HeadlessRunner::replay(platform::Engine& engine, RunSession& session, std::ostream& out) {
  std::string error;
  std::optional<Replay> replay = ReplayCodec::read(options_.replay, error);
  if (!replay) {
    std::fprintf(stderr, "shapefall: %s\n", error.c_str());
    return 2;
  }
  // The bot only watches: it counts what the report counts.
  AutoplayBot watcher(engine, AutoplayBot::Mode::Watch);
  if (!session.startPlayback(std::move(*replay), error)) {
    std::fprintf(stderr, "shapefall: %s\n", error.c_str());
    return 2;
  }
  long f = 0;
  float dt = 0.0f;
  while ((options_.frames < 0 || f < options_.frames) && session.beforeFrame(dt)) {
    engine.frame(dt);
    session.afterFrame(dt);
    watcher.afterFrame();
    ++f;
  }
  out << watcher.report(f);
  if (options_.printState) game::StatePrinter::print(game::gameState(), out);
  return 0;
}

}  // namespace app
