#pragma once

#include <iosfwd>

#include "app/CommandLine.hpp"

namespace platform {
class Engine;
}

namespace app {
class RunSession;
}

namespace app {

// Runs the game without a window: a fixed number of frames at a fixed frame
// time, with scripted taps, and prints what the command line asks for; or
// plays a replay (--replay) and prints the same. With a server, a daily run
// that ends is sent, and the end waits (bounded) for its verdict and prints
// one "leaderboard:" line.
class HeadlessRunner {
 public:
  // With a server, how long the end waits for the board's answers at most.
  static constexpr double kSettleSeconds = 30.0;  // seconds of wall time

  explicit HeadlessRunner(const CommandLine& options) : options_(options) {}
  // Answers the process exit code.
  int run(std::ostream& out);

 private:
  int replay(platform::Engine& engine, RunSession& session, std::ostream& out);

  const CommandLine& options_;
};

}  // namespace app
