#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A submitted daily run as the boards' API shows it, one type for the server
// that writes `GET /api/v1/runs/{id}` and the game that reads it. The JSON:
// {"run", "board", "status", "claimed", "score", "rank", "count", "reason",
// "failure", "held"}, with null for what a run does not have yet. `count` is the board's
// players (each player's best counts once), not its runs.
struct RunStatus {
  enum class State { Queued, Verified, Rejected };

  std::int64_t run = 0;
  std::string board;
  State state = State::Queued;
  std::int64_t claimed = 0;           // the score the game claimed
  std::optional<std::int64_t> score;  // what the replay played to (verified)
  std::optional<std::int64_t> rank;   // 1 + the players whose best beats it (verified)
  std::int64_t count = 0;             // players on the board
  std::optional<std::string> reason;  // why it was refused (rejected)
  // The server's own last trouble with the run ("verifier-missing",
  // "verifier-crashed", "verifier-hung", "verifier-misunderstood",
  // "lease-lost"): it went back in the queue, never the player's fault.
  std::optional<std::string> failure;
  // The server failed it so often that it waits for a node whose verifier
  // works; the state stays Queued.
  bool held = false;

  // The state a stored status shows as: a run a worker holds under a lease
  // ("claimed") is still "queued" to the player; nullopt for any other text.
  static std::optional<State> fromStored(std::string_view stored);
  static std::string_view name(State state);

  std::string toJson() const;
  // nullopt when the text is not such an object (a bad or hostile answer).
  static std::optional<RunStatus> fromJson(std::string_view text);

  bool operator==(const RunStatus&) const = default;
};

}  // namespace game
