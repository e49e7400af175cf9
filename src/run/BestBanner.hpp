#pragma once

#include "platform/core/Component.hpp"

namespace game {

class RunBest;

// On the game-over panel: when the panel shows, its child "newBest" reads
// "New best!" if the run set one, else "BEST n" with the best score to beat.
class BestBanner : public platform::ComponentBase<BestBanner> {
 public:
  const RunBest* best = nullptr;  // the scene's record; not owned

  void start() override;
};

}  // namespace game
