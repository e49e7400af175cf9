/*
 * Copies the run's board status into the line's text and colour on every update.
 */
#include "run/DailyResult.hpp"

#include "online/Leaderboard.hpp"
#include "platform/ui/Label.hpp"

namespace game {

void DailyResult::update() {
  if (!line || !board) return;
  Submission s = board->status(key ? *key : std::string());
  // An empty key has no entry to look up yet, so the state is set to Sending.
  if (key && key->empty() && board->on()) s.state = Submission::State::Sending;
  line->text = s.text();
  line->color = s.state == Submission::State::Verified   ? verifiedColor
                : s.state == Submission::State::Rejected ? refusedColor
                                                         : plainColor;
}

}  // namespace game
