#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/CommandLine.hpp"
#include "app/FrameStats.hpp"

namespace platform {
class Engine;
}

namespace app {

class AutoplayBot;
class FrameHost;
class RunSession;

// The game's frame, written once for the window, the page and the headless
// runner. A desktop loop calls step() until it answers false; the page's
// main-loop callback calls it once per display refresh.
//
// One drawn frame: poll the host's events; then, as many times as the frames
// per draw say (fast-forward, or a replay viewer's own speed), the scripted
// taps due at that game frame, the bot, the run session and Engine::frame;
// then the stats and the draw. --frames and a tap's @FRAME count game frames
// in every mode, so a seeded run is the same at any speed and on any screen.
//
// With a host, every run is recorded and its game-over panel offers WATCH
// REPLAY; a replay's end holds on screen for a moment, then the live game
// comes back at the start menu. Headless, a replay ends the run.
class FrameDriver {
 public:
  struct Hooks {
    // After the events are in, before the game frames (the page pauses a run
    // it was hidden during).
    std::function<void()> afterPoll;
    // After the draw, before it is shown; false ends the run (a screenshot
    // that could not be written).
    std::function<bool()> beforePresent;
    // After each drawn frame is shown (or, headless, run).
    std::function<void()> afterFrame;
    // After each game frame, once the run session has seen it (the daily
    // board follows the run's end and hands answers over).
    std::function<void()> afterGameFrame;
    // Set: a replay from the command line that cannot be read or played is
    // told here (one line) and the start menu loads instead of failing start().
    std::function<void(const std::string&)> replayRefused;
  };

  // engine, session and host (null: headless) must outlive the driver.
  FrameDriver(const CommandLine& options, platform::Engine& engine, RunSession& session,
              FrameHost* host, std::ostream& out, std::ostream& err, Hooks hooks = {});
  ~FrameDriver();
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  // Loads the first scene, or starts the command line's replay. False, with
  // one line on err, when the replay or the record file cannot be used.
  bool start();
  // One drawn frame. False once the run is over (--frames played, a headless
  // replay at its end, the window closed, beforePresent refused); then
  // nothing more runs.
  bool step();
  // What a run prints at its end, in the order the runners want it: the
  // bot's report, then (after anything a runner adds) --print-state. Each
  // prints once.
  void printReport();
  void printState();
  // Writes --record's file with the last run; answers the exit code part:
  // 1 when it cannot be written (or, headless, when no run was ever built).
  int writeRecord();

  long gameFrames() const { return gameFrames_; }
  long drawnFrames() const { return drawnFrames_; }
  bool closed() const { return closed_; }
  // A replay stopped before its end because it holds an input the game could
  // not have been given (RunSession::refusedReason); told once on err, or
  // through replayRefused.
  bool replayInvalid() const { return replayInvalid_; }
  // The viewer's frames per draw while a replay plays, 1..3.
  int viewerSpeed() const { return viewerSpeed_; }
  const FrameStats& stats() const { return stats_; }

  // Drawn frames a replay's end stays on screen (or until a press).
  static constexpr int kHoldReplayEnd = 120;

 private:
  bool framesDone() const { return options_.frames >= 0 && gameFrames_ >= options_.frames; }
  int framesThisDraw() const;
  // The live controls of a replay's viewer: its speed (F, a tap), its end
  // (the back action), gathered over the game frames of a draw.
  void noteViewerInput();
  void viewerControls();
  void replayOver();
  void endReplay();
  void watchLastRun();
  bool startReplay(const std::string& file, std::string& error);
  void writeRecordQuietly();

  const CommandLine& options_;
  platform::Engine& engine_;
  RunSession& session_;
  FrameHost* host_;
  std::ostream& out_;
  std::ostream& err_;
  Hooks hooks_;
  std::unique_ptr<AutoplayBot> bot_;
  FrameStats stats_;
  long gameFrames_ = 0;
  long drawnFrames_ = 0;
  int viewerSpeed_ = 1;
  int liveSpeed_ = 1;      // the live game's frames per draw while a replay plays
  int heldReplayEnd_ = 0;  // drawn frames the ended replay has been held
  struct ViewerInput {
    bool speed = false;
    bool back = false;
  } viewerInput_;
  bool replayDone_ = false;
  bool watchAsked_ = false;
  bool wasRecording_ = false;
  bool closed_ = false;
  bool replayInvalid_ = false;
  bool stopped_ = false;
  bool reported_ = false;
  bool statePrinted_ = false;
};

}  // namespace app
