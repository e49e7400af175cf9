/*
 * Turns the state of a submitted run into words, once for the game-over panel and once for the
 * headless output. Both switch on state alone and read rank, count, score or reason only in the
 * states whose wording needs them.
 */
#include "online/Submission.hpp"

namespace game {

std::string Submission::text() const {
  switch (state) {
    case State::Off:
      return "Board off: no server";
    case State::Sending:
      return "Sending\xE2\x80\xA6";
    case State::Waiting:
      return "Will be sent when online";
    case State::Verified:
      return "Verified: #" + std::to_string(rank) + " of " + std::to_string(count) + " today";
    case State::Rejected:
      return "Not accepted: " + reason;
    case State::NoBoard:
      return "No daily board on this server";
  }
  // Reached only when state holds a value that is none of the enumerators.
  return {};
}

std::string Submission::line() const {
  switch (state) {
    case State::Verified:
      return "leaderboard: verified score=" + std::to_string(score) +
             " rank=" + std::to_string(rank) + " of " + std::to_string(count);
    case State::Rejected:
      return "leaderboard: rejected (" + reason + ")";
    case State::Off:
      return "leaderboard: queued (no server)";
    case State::Sending:
      return "leaderboard: queued (no answer yet)";
    case State::Waiting:
      // Unlike text(), this line also tells why the run is still waiting.
      return "leaderboard: queued (" + reason + ")";
    case State::NoBoard:
      return "leaderboard: queued (no daily board on this server)";
  }
  return {};
}

}  // namespace game
