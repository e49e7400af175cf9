#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/storage/Durability.hpp"
#include "profile/PlayerData.hpp"

namespace game {

class Player;

// Writes and reads the save file "save33.fun" in the private storage
// directory: one PlayerData record as an MS-NRBF stream. Main thread only;
// every call opens, writes or reads, and closes the file before returning.
//
// Saving is crash-safe: the stream goes to a temporary file beside the save
// file, which is then renamed over it, so a crash or a kill leaves either the
// old or the new profile, never a torn one. A failed save (directory missing,
// disk full, read-only) logs one error line and leaves the previous file as
// it was; the caller goes on.
//
// Durability:
//   Durable (default)  the file is synced before the rename and the directory
//                      after it. For saves after a player's action.
//   Fast               no sync; for the game scene's save on every frame.
//                      Flush() (run when a Player dies, i.e. when its scene
//                      is left) syncs such a save later.
// A save whose bytes equal those of this process's last successful save, while
// that file is still in place, writes nothing (a Durable one still syncs a
// file that was written Fast).
class SaveSystem {
 public:
  static constexpr std::string_view kFileName = "save33.fun";
  // Where a save file that cannot be decoded is copied before it is replaced.
  static constexpr std::string_view kDamagedFileName = "save33.fun.damaged";

  static void SavePlayer(const Player& player,
                         platform::Durability durability = platform::Durability::Durable);
  // The stored profile; nothing when there is no file ("no file found" as an
  // error line), or when the file cannot be decoded or holds something other
  // than a PlayerData (one error line naming the reason; the file is copied
  // to kDamagedFileName so the player's data is not lost).
  static std::optional<PlayerData> LoadPlayer();
  // Syncs the last save if it was written Fast; nothing to do otherwise.
  static void Flush();

  // The save file's path in the current storage directory.
  static std::filesystem::path path();
};

}  // namespace game
