#pragma once

#include <cstdint>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace game {

class RunBest;

// The head-up display's best score: every frame its Label shows the best
// score, in `beaten` once this run has passed the best it started from.
class HudBest : public platform::ComponentBase<HudBest> {
 public:
  const RunBest* best = nullptr;  // the scene's record; not owned
  platform::Color normal{1, 1, 1, 1};
  platform::Color beaten{1, 1, 1, 1};

  void update() override;

 private:
  std::int32_t shown_ = 0;  // the value on the label, to skip rewriting it
};

}  // namespace game
