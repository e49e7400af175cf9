#pragma once

#include "app/CommandLine.hpp"

namespace app {

// Runs the game in a browser page. A window run (the default) opens SDL on
// the page's canvas and hands its frames to the browser, one per display
// refresh; it plays until --frames are done (then prints what the desktop
// prints: the bot's summary, --print-state, --stats) or forever. Headless
// runs go as on the desktop. The page hears the exit code either way.
//
// Beside the desktop's loop it pauses a run when the page was hidden, and
// writes the save folder back to IndexedDB when a run ends and when the
// program ends (durable saves do so on their own, through fsync).
class WebRunner {
 public:
  // Answers main's exit code: 0 when the frames were handed to the browser
  // (the run's own result reaches the page later), else the run's result.
  static int start(const CommandLine& options);
};

}  // namespace app
