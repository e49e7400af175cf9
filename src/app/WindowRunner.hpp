#pragma once

#include <iosfwd>

#include "app/CommandLine.hpp"

namespace app {

// Runs the game in an SDL window: play until the window closes, or, for
// --screenshot, a fixed number of frames at the fixed frame time (as
// headless, so a seeded run is repeatable) with the last one saved as PNG.
class WindowRunner {
 public:
  // The exact line printed when no window can be opened.
  static constexpr const char* kNoDisplay = "no display: run with --headless, or under xvfb-run";

  explicit WindowRunner(const CommandLine& options) : options_(options) {}
  // Answers the process exit code: 0, 1 when no window (no display, no font)
  // or no screenshot, 2 for a bad set-up (log file).
  int run(std::ostream& out, std::ostream& err);

 private:
  const CommandLine& options_;
};

}  // namespace app
