#pragma once

#include <iosfwd>
#include <memory>

#include "app/CommandLine.hpp"
#include "app/FrameDriver.hpp"
#include "platform/sdl/SdlWindow.hpp"

namespace platform {
class Engine;
}

namespace app {

class DailyDriver;
class RunSession;
class WindowHost;

// One game in an SDL window, written once for the desktop's window and the
// page's canvas: the window, GameSetup::prepare with a recorded session and
// the daily board, the audio and the clips once the first frame is up, the
// board's per-game-frame hook, and what a run prints at its end. A front end
// adds only what is its own: the loop that calls step() (a desktop while, the
// browser's main-loop callback) and its hooks (a screenshot, a hidden page,
// the page's storage). Main thread only.
class WindowRun {
 public:
  // What differs between the front ends' windows.
  struct Setup {
    // Its title and size are the game's own (filled in); --font, when
    // given, replaces fontPath.
    platform::sdl::SdlWindow::Config window;
    // WindowHost's own pacing where the display does not pace the loop; off
    // for a screenshot run and for the page (the browser paces it).
    bool paced = true;
    // The line printed when there is no display at all; null: as any other
    // failure, "shapefall: <why>".
    const char* noDisplay = nullptr;
    // Named in that line when the failure has no words of its own.
    const char* surface = "window";
    // The device is a touch screen (a phone's browser): the pages' words
    // say "tap" and "drag". Known before the first scene is built.
    bool touchScreen = false;
  };

  // options, out and err must outlive the run.
  WindowRun(const CommandLine& options, std::ostream& out, std::ostream& err);
  ~WindowRun();
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  // Opens the window, sets the game up and loads its first scene. hooks are
  // the front end's; their afterFrame runs before the first frame's audio is
  // opened, and afterGameFrame must be empty (the daily board's is set here).
  // Answers 0, 1 when no window opens (one line on err), or 2 for a bad
  // set-up or a first scene that cannot start.
  int open(const Setup& setup, FrameDriver::Hooks hooks);
  // One drawn frame; false once the run is over. Only after open() gave 0.
  bool step();
  // What a run prints at its end (the bot's report, --print-state, --stats)
  // after writing --record's file; answers the exit code part of that file.
  int finish();
  // Ends the game: the scene's end saves what is left, the daily board's
  // calls go before the engine's HTTP client. The window stays until the
  // run is destroyed. Idempotent; the destructor calls it.
  void close();

  // Valid between a successful open() and close().
  FrameDriver& driver() { return *driver_; }
  platform::Engine& engine() { return *engine_; }
  // Valid from a successful open() on.
  platform::sdl::SdlWindow& window() { return *window_; }

 private:
  void afterFirstFrame();

  const CommandLine& options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<platform::sdl::SdlWindow> window_;
  std::unique_ptr<WindowHost> host_;
  // After the window: its audio output must close before SDL shuts down.
  std::unique_ptr<platform::Engine> engine_;
  // Every run is recorded (WATCH REPLAY; the daily run goes to the board as
  // its replay) and the daily challenge is reached from the pages.
  std::unique_ptr<RunSession> session_;
  std::unique_ptr<DailyDriver> daily_;
  std::unique_ptr<FrameDriver> driver_;
};

}  // namespace app
