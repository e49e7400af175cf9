#pragma once

#include <iosfwd>

#include "app/CommandLine.hpp"

namespace app {

// Runs the game without a window, through the frame driver: a fixed number
// of game frames at a fixed frame time, with scripted taps, and prints what
// the command line asks for; or plays a replay (--replay) and prints the same.
class HeadlessRunner {
 public:
  explicit HeadlessRunner(const CommandLine& options) : options_(options) {}
  // Answers the process exit code.
  int run(std::ostream& out);

 private:
  const CommandLine& options_;
};

}  // namespace app
