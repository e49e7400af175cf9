#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"

namespace game {

// Remembers the best score as the run began: the run manager raises the
// best score along with the score, so by the end of a run only this tells
// whether the run set a new best.
class RunBest : public platform::ComponentBase<RunBest> {
 public:
  void start() override;

  // The run's score passed the best score it started from.
  bool isNewBest() const;

 private:
  std::int32_t bestAtStart_ = 0;
};

}  // namespace game
