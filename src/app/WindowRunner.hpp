#pragma once

#include <functional>
#include <iosfwd>

#include "app/CommandLine.hpp"
#include "app/FrameStats.hpp"

namespace platform {
class Engine;
namespace sdl {
class SdlWindow;
}
}  // namespace platform

namespace app {

// Runs the game in an SDL window: play until the window closes, or, for
// --screenshot, a fixed number of frames at the fixed frame time (as
// headless, so a seeded run is repeatable) with the last one saved as PNG.
class WindowRunner {
 public:
  // The exact line printed when no window can be opened.
  static constexpr const char* kNoDisplay = "no display: run with --headless, or under xvfb-run";

  struct Hooks {
    // Called every frame after the events are in and before Engine::frame
    // (a bot's moves go here). frame counts from 0.
    std::function<void(platform::Engine&, long frame)> beforeFrame;
  };

  WindowRunner(const CommandLine& options, Hooks hooks) : options_(options), hooks_(hooks) {}
  // Answers the process exit code: 0, 1 when no window (no display, no font)
  // or no screenshot, 2 for a bad set-up (log file).
  int run(std::ostream& out, std::ostream& err);

  // What --stats prints: the renderer, the frame times of the last minute
  // and the text cache's figures. Shared with the browser's runner.
  static void printStats(std::ostream& out, const FrameStats& stats,
                         const platform::sdl::SdlWindow& window);

 private:
  const CommandLine& options_;
  Hooks hooks_;
};

}  // namespace app
