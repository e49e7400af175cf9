#pragma once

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

  // Answers false (with one line on stderr) when the log file cannot be
  // opened or --data-dir names something that is not (and cannot be made) a
  // folder.
  // With session, a RunSession is made for the process seed and installed (it
  // then owns the advertising client's hand-over of rewards). With daily as
  // well, the daily challenge's driver, whose links the scenes get.
  static bool prepare(const CommandLine& options, platform::Engine& engine,
                      std::unique_ptr<RunSession>* session = nullptr,
                      std::unique_ptr<DailyDriver>* daily = nullptr);
};

}  // namespace app
