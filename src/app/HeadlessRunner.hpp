#pragma once

#include <iosfwd>

#include "app/CommandLine.hpp"

namespace app {

// Runs the game without a window, through the frame driver: a fixed number
// of game frames at a fixed frame time, with scripted taps, and prints what
// the command line asks for; or plays a replay (--replay) and prints the same.
// With a server, a daily run that ends is sent, and the end waits (bounded)
// for its verdict and prints one "leaderboard:" line.
class HeadlessRunner {
 public:
  // With a server, how long the end waits for the board's answers at most.
  static constexpr double kSettleSeconds = 30.0;  // seconds of wall time

  explicit HeadlessRunner(const CommandLine& options) : options_(options) {}
  // Answers the process exit code.
  int run(std::ostream& out);

 private:
  const CommandLine& options_;
};

}  // namespace app
