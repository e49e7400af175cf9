#pragma once

#include <functional>
#include <string>

namespace platform {
class Engine;
}

namespace game {
class Leaderboard;
}

namespace scenes {

// What a daily run adds to the game scene just built: "DAILY 25 DEC" in the
// head-up strip in place of the coins (a daily run's coins are not kept, so
// none show), the day's best on this device as the best to beat, and on the
// game-over panel the line that follows the run on the board (DailyResult)
// and a BOARD button.
class DailyPanel {
 public:
  struct Def {
    std::string day;                           // "25 DEC"
    const game::Leaderboard* board = nullptr;  // outlives the scene
    const std::string* key = nullptr;          // the run's outbox key; outlives the scene
    std::function<void()> onBoard;             // BOARD: the board page
    std::int32_t dayBest = 0;                  // the day's best on this device (DailyBests)
  };
  static void add(platform::Engine& e, const Def& def);
};

}  // namespace scenes
