#pragma once

#include <memory>
#include <optional>
#include <string>

#include "online/ProfileSync.hpp"

namespace platform {
class Engine;
}
namespace game {
class Leaderboard;
}

namespace app {

class RunSession;

// The synced profile in a front end: tells ProfileSync when a run of the
// player's own profile starts and ends (daily runs and replays play other
// profiles and earn nothing here), lets it write the merged profile only
// between runs, and shows a page that displays the profile again once the
// merged one is written.
class SyncDriver {
 public:
  // server as the board's (nullopt: off); the board must outlive this.
  SyncDriver(platform::Engine& engine, std::optional<std::string> server, game::Leaderboard& board);

  game::ProfileSync& sync() { return *sync_; }
  // After RunSession::install (and after the daily driver's own wrapper).
  void attach(RunSession& session);
  void afterFrame();
  bool busy() const { return sync_->busy(); }

 private:
  bool betweenRuns() const;

  platform::Engine& engine_;
  RunSession* session_ = nullptr;
  std::unique_ptr<game::ProfileSync> sync_;
  bool runBuilt_ = false;  // a run of the player's own profile was built this frame
};

}  // namespace app
