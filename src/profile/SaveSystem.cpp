#include "profile/SaveSystem.hpp"

#include <string>

#include "platform/core/Log.hpp"
#include "platform/storage/FileStore.hpp"
#include "platform/storage/Storage.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerDataCodec.hpp"

namespace game {
namespace {

// Ours is a few hundred bytes; anything far bigger is not a save file.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Keeps the unreadable file beside the good one before a save replaces it.
// Returns the tail of the log line that says what became of it.
std::string keepDamagedCopy(const std::filesystem::path& file) {
  const std::filesystem::path copy = file.parent_path() / std::string(SaveSystem::kDamagedFileName);
  const platform::FileStore::WriteResult r = platform::FileStore::copy(file, copy);
  if (r.status == platform::FileStore::WriteStatus::Failed) return "; no copy kept: " + r.error;
  return "; a copy is kept as " + std::string(SaveSystem::kDamagedFileName);
}

}  // namespace

std::filesystem::path SaveSystem::path() {
  return platform::Storage::directory() / std::string(kFileName);
}

void SaveSystem::SavePlayer(const Player& player, platform::Durability durability) {
  const std::vector<std::uint8_t> bytes = PlayerDataCodec::encode(PlayerData(player));
  const platform::FileStore::WriteResult r =
      platform::FileStore::replace(path(), bytes, durability);
  // The per-frame save retries every frame; one line per run of the same failure.
  if (r.status == platform::FileStore::WriteStatus::Failed && !r.repeated)
    platform::Log::error("save failed: " + r.error);
}

std::optional<PlayerData> SaveSystem::LoadPlayer() {
  const std::filesystem::path file = path();
  platform::FileStore::ReadResult r = platform::FileStore::read(file, kMaxFileBytes);
  switch (r.status) {
    case platform::FileStore::ReadStatus::Missing:
      platform::Log::error("no file found");
      return {};
    case platform::FileStore::ReadStatus::Failed:
      platform::Log::error("save file unreadable: " + r.error + keepDamagedCopy(file));
      return {};
    case platform::FileStore::ReadStatus::Ok:
      break;
  }
  PlayerDataCodec::Decoded d = PlayerDataCodec::decode(r.bytes);
  if (!d.data) platform::Log::error("save file damaged: " + d.error + keepDamagedCopy(file));
  return std::move(d.data);
}

void SaveSystem::Flush() {
  const std::string error = platform::FileStore::flush();
  if (!error.empty()) platform::Log::error("save not synced: " + error);
}

}  // namespace game
