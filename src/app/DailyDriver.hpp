#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.hpp"
#include "app/SyncDriver.hpp"
#include "online/DailyLinks.hpp"
#include "online/Leaderboard.hpp"
#include "online/Submission.hpp"

namespace platform {
class Engine;
}

namespace app {

class RunSession;

// The daily challenge in a front end: the board's client (Leaderboard) and
// the links the pages use, and, for a daily run, what the scene shows of the
// board and the hand-over of the finished run to the outbox.
//
// Where the server is: --server, else "server=" in the settings file, else
// none (the board is off; the day's run still plays). The identity, the
// outbox and the daily bests live in the player's own data folder, the one
// in use when the driver is made.
//
// A daily run ends, for the board, in the frame its game-over panel shows:
// its replay (the recording so far) and score go to the outbox and out; the
// day's best is kept once the board has verified the run (or cannot judge it
// yet: no network, no board), never for a run it refused. Each front end calls afterFrame() after
// RunSession::afterFrame, every frame.
class DailyDriver {
 public:
  // Storage must be set up; the engine gets an HTTP client when there is a server.
  DailyDriver(platform::Engine& engine, const CommandLine& options);
  ~DailyDriver();
  DailyDriver(const DailyDriver&) = delete;
  DailyDriver& operator=(const DailyDriver&) = delete;

  // For the scenes: valid as long as the driver.
  game::DailyLinks& links() { return links_; }
  game::Leaderboard& board() { return *board_; }
  // After RunSession::install: decorates each daily run's scene.
  void attach(RunSession& session);

  void afterFrame();

  // The last daily run handed to the board in this process, if any.
  std::optional<game::Submission> lastSubmission() const;
  // Pumps the HTTP client until the board and the synced profile have nothing under way or
  // seconds have passed (the headless front end's last answer); in the page, where
  // answers come only between frames, it waits for nothing.
  void settle(double seconds);

 private:
  void endOfRun();
  // Writes the last run's score into the day's bests once the board has
  // taken it (or cannot judge it yet); a refused run is dropped. leaving:
  // the process ends, so a run still being judged counts as waiting.
  void keepBest(bool leaving = false);

  struct UnjudgedBest {
    std::string date;  // "YYYY-MM-DD"
    std::int64_t score = 0;
  };
  std::optional<UnjudgedBest> unjudged_;  // the last run, until judged

  platform::Engine& engine_;
  RunSession* session_ = nullptr;
  std::unique_ptr<game::Leaderboard> board_;
  std::unique_ptr<SyncDriver> sync_;  // the synced profile, on the board's identity
  game::DailyLinks links_;
  bool handedOver_ = false;  // this run's end went to the outbox
  bool anyRun_ = false;
  std::string key_;  // the last daily run's outbox key
  bool playAsked_ = false;
  std::optional<std::string> watchAsked_;
};

}  // namespace app
