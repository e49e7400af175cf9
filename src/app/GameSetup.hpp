#pragma once

#include <cstddef>
#include <memory>

#include "app/CommandLine.hpp"

namespace platform {
class Engine;
}

namespace app {

class DailyDriver;
class RunSession;

// What every front end does before the first frame: log, seed, storage, the
// advertising client, scenes.
class GameSetup {
 public:
  // The save file's folder under the user's data directory.
  static constexpr const char* kDataFolder = "shapefall";
  // The window's log in that folder, and the size at which it starts afresh
  // (the previous one kept as kLogFile.1).
  static constexpr const char* kLogFile = "shapefall.log";
  static constexpr std::size_t kLogBytes = 1024 * 1024;

  // Answers false (with one line on stderr) when the log file cannot be
  // opened or --data-dir names something that is not (and cannot be made) a
  // folder.
  // With session, a RunSession is made for the process seed and installed (it
  // then owns the advertising client's hand-over of rewards). With daily as
  // well, the daily challenge's driver, whose links the scenes get.
  // The log goes where --log says (a file, or "-" for stderr); else a
  // window run holds it until settleLog() and every other run logs nowhere.
  static bool prepare(const CommandLine& options, platform::Engine& engine,
                      std::unique_ptr<RunSession>* session = nullptr,
                      std::unique_ptr<DailyDriver>* daily = nullptr);
  // Once the first scene has claimed the data folder: a window that writes
  // it logs to kLogFile there; a read-only copy logs nowhere.
  static void settleLog(const CommandLine& options);
};

}  // namespace app
