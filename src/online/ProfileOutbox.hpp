#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Durability.hpp"
#include "sync/ProfileOp.hpp"

namespace game {

// This device's operations on the synced profile that the server has not
// acknowledged yet, kept in "profile-outbox.json" in the player's data folder
// (in the browser, in IndexedDB with the save) and written durably, whole,
// by a crash-safe replace before anything is sent: an operation recorded is
// never lost to a crash or a closed tab, and one sent twice counts once on
// the server, by (device, seq).
//
// It also holds the run under way, if any: its id and the coins and best
// score it started from. The game scene saves the coins every frame; a run
// that never ended (the game was killed) is closed at the next start from the
// saved profile, so its coins become an operation all the same.
//
// File: {"next": the seq the next operation takes, "ops": ProfileOpCodec's
// array, "run": {"id", "money", "best"} or null}.
class ProfileOutbox {
 public:
  static constexpr std::string_view kFileName = "profile-outbox.json";
  // Far more than a year of play offline; a bigger file is not ours.
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

  struct OpenRun {
    std::string id;
    std::int32_t money = 0;  // coins when the run started
    std::int32_t best = 0;   // best score when it started
  };

  // Reads the folder's outbox; a missing one is empty (existed() false), a
  // damaged one is moved aside (one log line) and starts empty.
  ProfileOutbox(std::filesystem::path folder, std::string device);

  const std::string& device() const { return device_; }
  bool existed() const { return existed_; }
  const std::vector<ProfileOp>& ops() const { return ops_; }
  std::uint64_t next() const { return next_; }
  const std::optional<OpenRun>& run() const { return run_; }

  // Numbers the operations (device, seq, clock = now) and keeps them in one
  // write; false (one log line) when they could not be stored. Fast only
  // when a durable save of the same folder follows at once: it syncs the
  // folder, and in the browser copies both files in one transaction.
  bool record(std::vector<ProfileOp> ops,
              platform::Durability durability = platform::Durability::Durable);
  // The server has them: (device, seq) of each.
  bool acknowledge(const std::vector<std::uint64_t>& seqs);
  // The server took other operations under these numbers (a folder restored
  // from an old copy) or wants earlier ones first: every waiting operation
  // (acknowledge() the ones it took first) is numbered again, in its order,
  // from the server's next number on.
  bool renumberFrom(std::uint64_t from);
  // New operations take at least `seq` (the server's next for this device).
  void numberFrom(std::uint64_t seq);
  // Replaces every waiting operation (the device joined another player):
  // `ops` are numbered from 1.
  bool replaceAll(std::vector<ProfileOp> ops);

  // A run starts from these coins and best score (one durable write).
  bool openRun(std::string id, std::int32_t money, std::int32_t best);
  // The run ended with these coins and best score: its earnings and a best
  // score it raised become operations, and the run closes, in one write.
  bool closeRun(std::int32_t money, std::int32_t best);

  // The operations a run's coins make: one a kMaxCoinsPerEarn at most, so no
  // coin is refused; run ids "<id>", "<id>-2", ...
  static std::vector<ProfileOp> earnings(const std::string& run, std::int64_t coins);

 private:
  bool save(platform::Durability durability = platform::Durability::Durable);

  std::filesystem::path path_;
  std::string device_;
  bool existed_ = false;
  std::uint64_t next_ = 1;
  std::vector<ProfileOp> ops_;
  std::optional<OpenRun> run_;
};

}  // namespace game
