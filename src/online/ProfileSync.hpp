#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/ProfileApi.hpp"
#include "online/ProfileOutbox.hpp"
#include "platform/net/HttpCall.hpp"
#include "platform/storage/Durability.hpp"
#include "profile/PlayerData.hpp"
#include "sync/ProfileEvents.hpp"
#include "sync/ProfileFold.hpp"

namespace platform {
class HttpClient;
}

namespace game {

class Leaderboard;

// The game's side of the synced profile: it records what changes the profile
// as operations (the pages' events, a run's coins and best score) into the
// durable ProfileOutbox, sends them when the server can be reached, reads
// the player's log since the last read, folds it by the one merge rule
// (ProfileFold) and, between runs only, writes the save file from the merged
// profile: the server's log plus this device's operations not yet in it.
// The local save stays the truth until the first read succeeds.
//
// Without a server nothing happens: no file is written, no event is kept.
// A copy of the game that only reads the data folder records nothing either.
//
// The player's identity is the daily board's (Leaderboard): operations wait
// until the device has a player (made by its first daily run, or by LINK A
// DEVICE, which asks the board for one), and a link code makes this device
// another player's (adopt). Main thread; the HttpClient answers in a
// later frame. Wall-clock seconds.
class ProfileSync : public ProfileEvents {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr double kFirstBackoff = 1.0;  // seconds
  static constexpr double kMaxBackoff = 60.0;   // seconds
  // Another device's changes are read this often while the game runs.
  static constexpr double kReadEvery = 30.0;  // seconds
  // Operations sent in one request at most.
  static constexpr std::size_t kBatch = 200;

  // server and home as for the Leaderboard, which must outlive this.
  ProfileSync(platform::HttpClient& http, std::optional<std::string> server,
              std::filesystem::path home, Leaderboard& board);
  ~ProfileSync() override;

  bool on() const { return outbox_ != nullptr; }
  const std::string& device() const;

  // The pages' events (ProfileEvents).
  void purchased(ShopItem item, std::int32_t level, std::int64_t price) override;
  void choseBall(const std::string& key) override;
  void choseTheme(const std::string& key) override;
  void choseSound(bool muted) override;

  // A run of the player's own profile (not a daily run, not a replay) starts
  // or ends with these coins and best score.
  void runStarted(std::int32_t money, std::int32_t best);
  void runEnded(std::int32_t money, std::int32_t best);
  bool runOpen() const;

  // Every frame. betweenRuns: no run writes the save now, so the merged
  // profile may be written.
  void update(bool betweenRuns);
  // The save file was written from the merged profile since the last call
  // (the page on screen shows an older one).
  bool takeApplied();
  // An exchange under way or due now (the headless front end waits for it).
  bool busy() const;
  // The log has been read at least once since start or since a link.
  bool read() const { return haveLog_; }
  // What this device has not sent yet.
  std::size_t waiting() const;

  // LINK A DEVICE: asks the server for a code (the player is made first when
  // there is none yet).
  struct LinkCode {
    enum class Step { Idle, Asking, Shown, Failed } step = Step::Idle;
    std::string code;
    std::int64_t expires = 0;  // Unix seconds
    std::string recovery;      // only at the player's first link: shown once
    std::string error;
  };
  void askCode();
  const LinkCode& code() const { return code_; }

  // ENTER A CODE. A device that holds another player's progress (a player of
  // its own and a profile that is not a new one) is asked first whether to
  // merge it into the linked player or to drop it; any other device merges
  // what it holds. A code of 8 is a link code, anything longer a recovery
  // code.
  bool mustAsk() const;
  struct Joining {
    enum class Step { Idle, Sending, Joined, Failed } step = Step::Idle;
    std::string error;
    std::string recovery;  // a recovery's new code: shown once
  };
  void enterCode(const std::string& typed, bool merge, const std::string& name);
  const Joining& joining() const { return joining_; }

  // The player's devices, and removing one.
  struct DeviceList {
    enum class Step { Idle, Asking, Shown, Failed } step = Step::Idle;
    std::vector<ProfileApi::Device> devices;
    std::string error;
  };
  void askDevices();
  void removeDevice(const std::string& device);
  const DeviceList& devices() const { return devices_; }

  // The operations a profile held before it synced stand for: its levels and
  // coins as one import, its best score, and its choices that are not the
  // defaults. None for a new profile.
  static std::vector<ProfileOp> importOf(const PlayerData& profile);
  static bool isNew(const PlayerData& profile);
  // The save file's profile for a merged one.
  static PlayerData toSave(const SyncedProfile& merged);

 private:
  void record(std::vector<ProfileOp> ops, platform::Durability durability);
  void step();
  void push();
  void pull();
  void failed(const platform::HttpResponse& r);
  void apply();
  PlayerData localProfile() const;
  ProfileApi::Player who() const;
  bool registered() const;
  bool readOnly() const;

  platform::HttpClient& http_;
  std::optional<std::string> server_;
  std::filesystem::path home_;
  Leaderboard& board_;
  std::string device_;
  std::unique_ptr<ProfileOutbox> outbox_;

  ProfileFold fold_;       // the server's log up to end_
  std::uint64_t end_ = 0;  // how far the log has been read
  bool haveLog_ = false;   // fold_ is the server's (read at least once)
  bool merged_ = false;    // a read since the last write of the save
  bool applied_ = false;
  std::string refusedToken_;  // the token the server refused (a removed device)

  platform::HttpCall sending_;  // the one exchange of the log (append or read)
  platform::HttpCall linking_;  // the one exchange of the pages
  Clock::time_point nextTry_;
  Clock::time_point nextRead_;
  double backoff_ = kFirstBackoff;
  bool wantRead_ = true;
  bool codeWanted_ = false;

  LinkCode code_;
  Joining joining_;
  DeviceList devices_;
};

}  // namespace game
