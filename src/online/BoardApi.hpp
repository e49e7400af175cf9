#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "daily/RunStatus.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/HttpResponse.hpp"

namespace game {

// The daily boards' HTTP API as requests to build and answers to read; no
// state, no I/O. server is a checked ServerAddress, or "" for the page's own
// origin. Answers that do not read as the API's JSON come back as errors.
class BoardApi {
 public:
  // Time for one exchange; a run's upload gets longer.
  static constexpr double kTimeout = 10.0;        // seconds
  static constexpr double kUploadTimeout = 30.0;  // seconds

  struct Player {
    std::string id, token;
  };
  // The server's own type: "claimed" reads as queued, count is players.
  using RunStatus = game::RunStatus;
  struct Entry {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
    std::string run;     // the run's id, to watch
    std::string player;  // the player's id: the own entry is the one with ours
  };
  struct Board {
    std::int64_t count = 0;
    std::vector<Entry> entries;
  };
  struct Daily {
    std::string board, date;
  };

  static platform::HttpRequest newPlayer(const std::string& server);
  static platform::HttpRequest rename(const std::string& server, const Player& who,
                                      const std::string& name);
  static platform::HttpRequest daily(const std::string& server);
  static platform::HttpRequest submit(const std::string& server, const Player& who,
                                      const std::string& board, std::int64_t score,
                                      std::string replay);
  // waitSeconds > 0: the server answers once the run's status changes, or
  // after that long (the exchange's timeout grows by as much).
  static platform::HttpRequest runStatus(const std::string& server, const std::string& run,
                                         int waitSeconds = 0);
  static platform::HttpRequest board(const std::string& server, const std::string& board, int limit,
                                     const std::string& around);
  static platform::HttpRequest replay(const std::string& server, const std::string& run);

  // Readers: nullopt and error set when the answer is not what the API sends.
  static std::optional<Player> readPlayer(const platform::HttpResponse& r, std::string& error);
  static std::optional<std::string> readSubmitted(const platform::HttpResponse& r,
                                                  std::string& error);
  static std::optional<RunStatus> readRunStatus(const platform::HttpResponse& r,
                                                std::string& error);
  static std::optional<Board> readBoard(const platform::HttpResponse& r, std::string& error);
  static std::optional<Daily> readDaily(const platform::HttpResponse& r, std::string& error);
  // The server's {"error": "..."} text, or a short description of the status.
  static std::string errorText(const platform::HttpResponse& r);

  // Only what an id may hold goes into a URL: letters, digits, '-' and '_'.
  static bool plainId(const std::string& s);
};

}  // namespace game
