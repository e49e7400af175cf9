#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/storage/Durability.hpp"
#include "profile/PlayerData.hpp"

namespace game {

class Player;

// Writes and reads the save file "save33.fun" in the private storage
// directory: one PlayerData record as an MS-NRBF stream. Main thread only.
//
// A save encodes the profile into the file writer's buffer and hands it to
// platform::FileWriter::current(): on the desktop a thread that coalesces
// the per-frame saves to at most ten files a second (the newest on disk
// within 0.1 s) and writes durable ones in order; in the browser, at once.
// A load, and Flush(), first wait until every save handed over is on disk;
// so does leaving a scene (its Player flushes).
//
// The profile is never lost:
// - Saving is crash-safe: the stream goes to a temporary file of its own
//   beside the save file, which is then renamed over it, so a crash or a
//   kill leaves either the old or the new profile, never a torn one. A
//   directory that vanished is made again.
// - A file that is not understood exactly (damaged, unreadable, not a
//   regular file, over kMaxFileBytes) is moved aside at load, renamed to
//   "save33.fun.damaged-<UTC time>", a name nothing later overwrites. If it
//   cannot move, it is never replaced: the profile lives in memory and each
//   durable save tries the move again.
// - One writer per data folder: the first copy of the game holds a lock on
//   kLockFileName; a second copy loads the profile but never saves it.
// - Values from the file are clamped into PlayerRanges.
// - The player is told: GameState.SaveSystem.notice (shown once by the start
//   menu) says what became of a file that could not be read, and
//   GameState.SaveSystem.problem (the pages' marker) why saves fail, while
//   they do. Each failure is logged once, not once a frame.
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
  static constexpr std::string_view kLockFileName = "save33.fun.lock";
  // A profile is under 1 KB; a file far larger is not ours and is not read.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  static void SavePlayer(const Player& player,
                         platform::Durability durability = platform::Durability::Durable);
  // The stored profile, its values clamped; nothing when there is no file
  // ("no file found" as an error line), or when the file is not a profile
  // understood exactly (one error line with the reason; the file is kept
  // aside, see above).
  static std::optional<PlayerData> LoadPlayer();
  // Waits until every save handed over is on disk, then syncs the last one
  // if it was written Fast.
  static void Flush();

  // The save file's path in the current storage directory.
  static std::filesystem::path path();
};

}  // namespace game
