#include "profile/SaveSystem.hpp"

#include <ctime>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/storage/FileStore.hpp"
#include "platform/storage/FileWriter.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/storage/WriterLock.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "profile/PlayerRanges.hpp"
#include "state/GameState.hpp"

namespace game {
namespace {

using platform::FileStore;
using platform::FileWriter;
using platform::WriterLock;

constexpr const char* kAnotherCopy = "another copy of Shapefall is running";

// "damaged-20261223T214233Z": the tag of a kept file, by the UTC second.
std::string damagedTag() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return std::string("damaged-") + stamp;
}

// The short reason at the end of an error text ("...: Permission denied").
std::string shortReason(const std::string& error) {
  const std::size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

void setProblem(std::string problem) { gameState().SaveSystem.problem = std::move(problem); }

// Makes this process the writer of the data folder, or read-only when
// another copy of the game already is. A lock that cannot be taken for any
// other reason (no lock support, a folder we cannot write) leaves saving on:
// the saves then say for themselves whether they work.
void claimWriter(const std::filesystem::path& dir) {
  SaveSystemFields& s = gameState().SaveSystem;
  const std::filesystem::path lockFile = dir / std::string(SaveSystem::kLockFileName);
  const bool had = WriterLock::holds(lockFile);
  const WriterLock::Result r = WriterLock::acquire(lockFile);
  const bool wasReadOnly = s.readOnly;
  s.readOnly = r.status == WriterLock::Status::HeldElsewhere;
  if (s.readOnly) {
    if (!wasReadOnly) platform::Log::error("profile is read-only: " + r.error);
    setProblem(kAnotherCopy);
    return;
  }
  if (wasReadOnly) setProblem({});
  if (r.status == WriterLock::Status::Failed)
    platform::Log::error("save folder not locked: " + r.error);
  else if (!had)
    FileStore::removeStaleTemporaries(dir / std::string(SaveSystem::kFileName));
}

// A file that is there but is not a profile: keep its bytes and tell the player.
void keepDamaged(const std::filesystem::path& file, const std::string& what) {
  SaveSystemFields& s = gameState().SaveSystem;
  if (s.readOnly) {
    // The copy that writes the folder keeps it when it reads it.
    platform::Log::error(what + "; left to the copy that writes the folder");
    s.notice = "Your save could not be read; you start fresh.";
    return;
  }
  const FileStore::KeepResult k = FileStore::keep(file, damagedTag());
  if (!k.kept) {
    platform::Log::error(
        what + "; it stays in place, not replaced, until it can be moved aside: " + k.error);
    s.notice =
        "Your save could not be read and could not be put aside. It is left as it is; you start "
        "fresh.";
    setProblem("the unreadable save cannot be put aside (" + shortReason(k.error) + ")");
    return;
  }
  const std::string name = k.where.filename().string();
  platform::Log::error(what + "; kept as " + name);
  s.notice = "Your save could not be read. It was kept as " + name + "; you start fresh.";
}

// Tells what the writer finished since the last look: a kept file, a new
// failure (logged once), whether saves work now.
void report(FileWriter& writer) {
  const FileWriter::Outcome o = writer.takeOutcome();
  if (!o.any) return;
  SaveSystemFields& s = gameState().SaveSystem;
  if (!o.kept.empty()) {
    const std::string name = o.kept.filename().string();
    platform::Log::info("unreadable save kept as " + name);
    s.notice = "Your save could not be read. It was kept as " + name + "; you start fresh.";
  }
  if (!o.newFailure.empty()) platform::Log::error("save failed: " + o.newFailure);
  if (o.last.status == FileStore::WriteStatus::Failed) {
    setProblem(shortReason(o.last.error));
  } else if (!s.problem.empty() && !s.readOnly) {
    platform::Log::info("saving again");
    setProblem({});
  }
}

}  // namespace

std::filesystem::path SaveSystem::path() { return platform::Storage::file(kFileName); }

void SaveSystem::SavePlayer(const Player& player, platform::Durability durability) {
  FileWriter& writer = FileWriter::current();
  report(writer);
  if (gameState().SaveSystem.readOnly) return;  // said once, when the lock was refused
  // Straight from the player into the writer's reused buffer, to the kept
  // path: a steady per-frame save allocates nothing.
  PlayerDataCodec::encode(player, writer.buffer());
  writer.submit(platform::Storage::file(kFileName), durability);
  report(writer);  // an immediate writer is done already
}

std::optional<PlayerData> SaveSystem::LoadPlayer() {
  const std::filesystem::path dir = platform::Storage::directory();
  const std::filesystem::path file = dir / std::string(kFileName);
  // What this process saved is on disk before anything reads or moves it.
  FileWriter& writer = FileWriter::current();
  writer.drain();
  report(writer);
  claimWriter(dir);
  SaveSystemFields& fields = gameState().SaveSystem;
  ++fields.loads;
  fields.loaded.reset();
  FileStore::ReadResult r = FileStore::read(file, kMaxFileBytes);
  switch (r.status) {
    case FileStore::ReadStatus::Missing:
      platform::Log::error("no file found");
      return {};
    case FileStore::ReadStatus::Failed:
      keepDamaged(file, "save file unreadable: " + r.error);
      return {};
    case FileStore::ReadStatus::Ok:
      break;
  }
  PlayerDataCodec::Decoded d = PlayerDataCodec::decode(r.bytes);
  if (!d.data) {
    keepDamaged(file, "save file damaged: " + d.error);
    return {};
  }
  fields.loaded = std::move(r.bytes);
  const std::string clamped = PlayerRanges::clamp(*d.data);
  if (!clamped.empty()) platform::Log::error("save file values out of range, clamped: " + clamped);
  return std::move(d.data);
}

void SaveSystem::Flush() {
  FileWriter& writer = FileWriter::current();
  writer.drain();
  report(writer);
  const std::string error = FileStore::flush();
  if (!error.empty()) platform::Log::error("save not synced: " + error);
}

}  // namespace game
