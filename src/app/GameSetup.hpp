#pragma once

#include "app/CommandLine.hpp"

namespace platform {
class Engine;
}

namespace app {

// What every front end does before the first frame: log, seed, storage, the
// advertising client, scenes.
class GameSetup {
 public:
  // The save file's folder under the user's data directory.
  static constexpr const char* kDataFolder = "shapefall";

  // Answers false (with one line on stderr) when the log file cannot be opened.
  static bool prepare(const CommandLine& options, platform::Engine& engine);
};

}  // namespace app
