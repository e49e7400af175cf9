#pragma once

#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace platform {
class Label;
}

namespace game {

class Leaderboard;

// On the game-over panel of a daily run: one line saying where the run
// stands on the day's board ("Sending…", "Verified: #12 of 340 today",
// "Will be sent when online", "Not accepted: <reason>", or that the board is
// off), read every frame, at any time scale.
class DailyResult : public platform::ComponentBase<DailyResult> {
 public:
  // Not owned; both outlive the scene (the front end's).
  const Leaderboard* board = nullptr;
  const std::string* key = nullptr;  // the run's outbox key; empty until the run is handed over
  platform::Label* line = nullptr;   // scene content
  // The line's colour when ranked, when refused, and otherwise.
  platform::Color verifiedColor, refusedColor, plainColor;

  void update() override;
};

}  // namespace game
