#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/storage/Durability.hpp"
#include "platform/storage/WriterLock.hpp"
#include "profile/PlayerData.hpp"
#include "state/Settings.hpp"

namespace game {

class Player;

// Writes and reads the save file "save33.fun" in the private storage
// directory: one PlayerData record as an MS-NRBF stream; and the settings
// file through the same writer. Main thread only.
//
// A save encodes the profile into the file writer's buffer and hands it to
// platform::FileWriter::current(): on the desktop a thread that coalesces
// the per-frame saves to at most two files a second (the newest on disk
// within 0.5 s) and writes durable ones in order; in the browser the same
// pace on the frame itself (platform::PacedFileWriter), durable ones at once.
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
// - One writer per data folder: the first copy of the game holds the
//   folder's writer lock (platform::WriterLock; kLockFileName on the
//   desktop); a second copy is read-only: it writes no file, and the profile
//   and settings it holds in memory are its truth, so what the player
//   changes there lasts while it runs. When it becomes the writer (the first
//   copy ended), it reads both files again, and the player is told that the
//   changes made meanwhile were not kept.
// - While saves fail (a full disk, a folder that cannot be written), the
//   profile in memory stays the truth: a page loads it instead of the older
//   file, and every save writes it again. The pages' marker shows the
//   failure from the frame it is known (Poll()).
// - Values from the file are clamped into PlayerRanges.
// - The player is told: GameState.SaveSystem.notice (shown once by the start
//   menu) says what became of a file that could not be read, or of changes
//   made while read-only, and GameState.SaveSystem.problem (the pages'
//   marker) why saves fail, while they do. Each failure is logged once, not
//   once a frame.
//
// Durability (platform::Durability):
//   Durable (default)  the file is synced before the rename and the directory
//                      after it. For saves after a player's action.
//   Fast               the file is synced before the rename, the directory
//                      not; for the game scene's save on every frame.
//                      Flush() (run when a Player dies, i.e. when its scene
//                      is left) syncs the directory later.
// A save whose bytes equal those of this process's last successful save, while
// that file is still in place, writes nothing (a Durable one still syncs a
// file that was written Fast).
class SaveSystem {
 public:
  static constexpr std::string_view kFileName = "save33.fun";
  static constexpr std::string_view kLockFileName = "save33.fun.lock";
  // A profile is under 1 KB; a file far larger is not ours and is not read.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  // Saves the player's profile; a read-only copy only keeps it in memory.
  static void SavePlayer(const Player& player,
                         platform::Durability durability = platform::Durability::Durable);
  // The profile a page starts from, its values clamped: the file's while
  // this copy writes the folder and saves work; else the one in memory, once
  // there is one. Nothing when there is no file ("no file found" as an error
  // line), or when the file is not a profile understood exactly (one error
  // line with the reason; the file is kept aside, see above).
  static std::optional<PlayerData> LoadPlayer();
  // Waits until every save handed over is on disk, then syncs the last one
  // if it was written Fast.
  static void Flush();

  // The settings the game plays by (GameState.Settings), read from the
  // settings file on the first call after start-up (or a reset of the
  // record). Change them here, then SaveSettings().
  static Settings& settings();
  // Writes the settings durably through the same writer as the profile
  // (nothing on a read-only copy); a failure shows like a failed save.
  static void SaveSettings();

  // Asks the folder's writer lock whether this copy writes the data folder,
  // and acts on the answer (ApplyWriterLock). Run as every scene is built
  // and by every load; never blocks.
  static void ClaimWriter();
  // Acts on the writer lock's answer, however it was taken (a lock file, a
  // browser's tab lock): HeldElsewhere makes this copy read-only; Held after
  // read-only makes it the writer and reads the profile and settings files
  // again; Failed (no locks here) leaves saving on, with one error line.
  static void ApplyWriterLock(const platform::WriterLock::Result& lock);

  // Takes what the writer finished since the last look (a failure, saves
  // working again) into GameState.SaveSystem. Cheap; the save marker runs
  // it every frame, so a failure shows at once.
  static void Poll();

  // The save file's path in the current storage directory.
  static std::filesystem::path path();
};

}  // namespace game
