#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"

namespace game {

// Remembers the best score as the run began: the run manager raises the
// best score along with the score, so by the end of a run only this tells
// whether the run set a new best. A daily run starts from a best of 0 in its
// record (the board's runs all start alike), so the front end gives it the
// day's own best on this device instead; that is only shown, never played.
class RunBest : public platform::ComponentBase<RunBest> {
 public:
  void start() override;

  // The best to beat instead of the record's, before or after start().
  void setReference(std::int32_t best);

  // The run's score passed the best score it started from.
  bool isNewBest() const;
  // The best as the player sees it now: the one to beat, or the score once past it.
  std::int32_t best() const;

 private:
  std::int32_t bestAtStart_ = 0;
  bool referenceSet_ = false;
};

}  // namespace game
