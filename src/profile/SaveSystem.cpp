#include "profile/SaveSystem.hpp"

#include "platform/Storage.hpp"
#include "profile/Player.hpp"

namespace game {

// Stub: the writer and reader follow.
void SaveSystem::SavePlayer(const Player&, platform::Durability) {}
std::optional<PlayerData> SaveSystem::LoadPlayer() { return std::nullopt; }
void SaveSystem::Flush() {}
std::filesystem::path SaveSystem::path() {
  return platform::Storage::directory() / std::string(kFileName);
}

}  // namespace game
