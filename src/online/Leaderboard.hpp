#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "online/BoardApi.hpp"
#include "online/Outbox.hpp"
#include "online/PlayerIdentity.hpp"
#include "online/Submission.hpp"
#include "platform/net/HttpCall.hpp"

namespace platform {
class HttpClient;
}

namespace game {

// The game's side of the daily boards: the player's identity, the outbox of
// finished daily runs and the exchanges with the server, all on the main
// thread and none on the frame (the HttpClient runs them elsewhere and
// answers in a later frame).
//
// A server that answers the first exchange as a plain web server would (404,
// 405 or 501: no board API) is told once and never asked again; runs stay in
// the outbox for a later start.
//
// The outbox is sent when the board is made (at start), after each run
// (submit), when the network comes back (the client's online() turns true)
// and on a retry timer with backoff after a failure; one run at a time, each
// removed only once the server has answered for it. A sent run is then
// followed until the server has verified or refused it.
//
// Owned by the front end, which calls update() every frame (at any time
// scale: the game-over panel stands at time scale 0) and keeps the board and
// the Engine's HttpClient alive while pages use them. Wall-clock seconds.
class Leaderboard {
 public:
  using Clock = std::chrono::steady_clock;

  // server: a checked address ("" for the page's own origin), or nullopt for
  // no server (the board is off; daily runs still play). home: the player's
  // own data folder (not a replay's), where the identity and the outbox live.
  Leaderboard(platform::HttpClient& http, std::optional<std::string> server,
              std::filesystem::path home);

  bool on() const { return server_.has_value(); }
  // What the settings page shows: the address, or "off".
  std::string where() const;
  const std::filesystem::path& home() const { return home_; }
  const PlayerIdentity& identity() const { return identity_; }

  void update();

  // Stores a finished daily run and sends it. Answers the run's key for
  // status(), never "": a run that could not even be stored has a key too,
  // whose status is Rejected with the reason.
  std::string submit(const std::string& board, std::int64_t score, const std::string& replay);
  Submission status(const std::string& key) const;

  // The board's top entries and the player's own around them.
  using BoardDone = std::function<void(std::optional<BoardApi::Board>, const std::string& error)>;
  [[nodiscard]] platform::HttpCall fetchBoard(const std::string& board, int limit, BoardDone done);
  // A verified run's replay bytes.
  using ReplayDone = std::function<void(std::optional<std::string>, const std::string& error)>;
  [[nodiscard]] platform::HttpCall fetchReplay(const std::string& run, ReplayDone done);
  // Sets the player's name: checked here by the boards' rule, kept in the
  // identity file, and sent (now, or once there is a network). done gets ""
  // when the server took it, else the message to show.
  using NameDone = std::function<void(const std::string& message, bool accepted)>;
  [[nodiscard]] platform::HttpCall rename(const std::string& name, NameDone done);

  // Makes the player at the next chance even with no run to send: the synced
  // profile's operations need one.
  void wantPlayer();
  // This device joined another player (a link code): that player's id and
  // this device's own token from now on. The name is the player's on the
  // server, so none is kept here.
  void adopt(const std::string& id, const std::string& token);

  // An exchange under way or due now, or a sent run not yet judged (the
  // headless front end waits for these); a retry waiting out its backoff is not.
  bool busy() const;
  // When the outbox may be tried again: after a failure, its backoff or the
  // server's Retry-After from then; at or before now when it may go at once.
  Clock::time_point nextTry() const { return nextTry_; }

  // Retry delays after failures: 1 s doubling up to kMaxBackoff.
  static constexpr double kFirstBackoff = 1.0;  // seconds
  static constexpr double kMaxBackoff = 60.0;   // seconds
  // A sent run's status is read with the server waiting for its verdict
  // (runs/{id}?wait=), one read at a time, starting kPollGap apart at least.
  static constexpr int kWaitSeconds = 20;
  static constexpr double kPollGap = 1.0;  // seconds

 private:
  struct Followed {
    std::string run, board;
    Submission status;
    int polls = 0;
    Clock::time_point since = Clock::now();  // when it was sent
    Submission verdict;                      // verified, waiting for the board's size
    bool needCount = false;                  // read the board's size next
  };

  void step();
  void sendNext();
  void failed(const platform::HttpResponse& r);
  void poll();
  void countBoard(const std::string& key);
  void saveIdentity();
  void removeRun(const std::string& key);
  void setWaiting(const std::string& reason);

  platform::HttpClient& http_;
  std::optional<std::string> server_;
  std::filesystem::path home_;
  PlayerIdentity identity_;
  Outbox outbox_;
  bool renamePending_ = false;
  bool playerWanted_ = false;

  std::map<std::string, Submission> status_;  // by outbox key, this process's runs
  std::map<std::string, Followed> followed_;  // sent runs awaiting their verdict, by key
  std::set<std::string> answered_;            // keys the server has answered for

  platform::HttpCall sending_;  // the outbox's one exchange (players, name, run)
  platform::HttpCall polling_;  // the one status read
  Clock::time_point nextTry_;   // when the outbox may try again
  Clock::time_point nextPoll_;
  Clock::time_point pollStarted_;
  double backoff_ = kFirstBackoff;
  bool wasOnline_ = false;
  bool idle_ = false;  // the outbox was found empty: nothing to do until a trigger
  // The server answered that it has no board API (a plain web server, such
  // as the page's own): nothing is sent again in this process.
  bool noBoard_ = false;
};

}  // namespace game
