#pragma once

#include <cstdint>
#include <string>

namespace game {

// Where one finished daily run stands on its way to the board, as the
// game-over panel and the headless line tell it.
struct Submission {
  enum class State {
    Off,       // no server: the board is off
    Sending,   // stored, going out, or sent and being verified
    Waiting,   // stored; no network (or the server is down): sent later
    Verified,  // ranked
    Rejected,  // the server refused it, for reason
    NoBoard,   // the server has no daily board (a plain web server): kept, never sent
  };
  State state = State::Off;
  std::int64_t score = 0;  // the verified score
  std::int64_t rank = 0;
  std::int64_t count = 0;  // runs on the board
  std::string reason;      // Waiting: why not sent yet; Rejected: the server's reason

  // "Sending…", "Verified: #12 of 340 today", "Will be sent when online",
  // "Not accepted: <reason>", "Board off: no server", "No daily board on this server".
  std::string text() const;
  // The headless line: "leaderboard: verified score=S rank=R of N", "...
  // queued (REASON)", "... rejected (REASON)".
  std::string line() const;
  bool settled() const { return state != State::Sending; }
};

}  // namespace game
