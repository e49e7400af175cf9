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
  // Answers false (with one line on stderr) when the log file cannot be opened.
  static bool prepare(const CommandLine& options, platform::Engine& engine);
};

}  // namespace app
