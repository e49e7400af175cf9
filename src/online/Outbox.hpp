#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "daily/DailyChallenge.hpp"

namespace game {

// Finished daily runs waiting to be sent: one file per run in the folder
// "outbox" beside the save (in the browser that folder lives in IndexedDB
// with the save). A run is written durably before anything is sent and
// removed only once the server has answered for it, so nothing is lost to a
// crash, a closed tab or a missing network; sending one twice is harmless,
// since the server counts a replay it already has once.
//
// File names are "<board>_<claimed score>_<fingerprint>.run", the
// fingerprint being 16 hex digits of a hash of the bytes: the same run is
// one file however often it is added. Names that are not of this form are
// left alone.
class Outbox {
 public:
  static constexpr const char* kFolderName = "outbox";
  // The server takes replays up to this size; a bigger file here is not ours.
  static constexpr std::size_t kMaxRunBytes = DailyChallenge::kMaxReplayBytes;

  struct Entry {
    std::string key;  // the file name: stable, unique per run
    std::string board;
    std::int64_t score = 0;
  };

  explicit Outbox(std::filesystem::path home) : folder_(std::move(home) / kFolderName) {}

  // Writes the run; answers its key, or nullopt (one log line) when it could
  // not be stored.
  std::optional<std::string> add(const std::string& board, std::int64_t score,
                                 const std::string& bytes);
  // What waits, oldest first.
  std::vector<Entry> list() const;
  std::optional<std::string> bytes(const std::string& key) const;
  void remove(const std::string& key);

  const std::filesystem::path& folder() const { return folder_; }

  // The key add() would give.
  static std::string keyFor(const std::string& board, std::int64_t score, const std::string& bytes);
  static std::optional<Entry> parseKey(const std::string& key);

 private:
  std::filesystem::path folder_;
};

}  // namespace game
