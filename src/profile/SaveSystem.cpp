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
#include "profile/SettingsFile.hpp"
#include "state/GameState.hpp"

namespace game {
namespace {

using platform::FileStore;
using platform::FileWriter;
using platform::WriterLock;

constexpr const char* kAnotherCopy = "another copy of Shapefall is running";
constexpr const char* kAnotherTab = "Shapefall is open in another tab";
constexpr const char* kChangesNotKept =
    "Shapefall was closed elsewhere and this copy saves again. What you did here while progress "
    "was not saved was not kept.";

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

// Saves that work for now but will not outlast the process (the browser's
// storage off or full) are a problem the player is told of too.
void setProblemOrPersistence(std::string problem) {
  if (problem.empty()) problem = platform::Storage::persistenceProblem();
  setProblem(std::move(problem));
}

// What the start menu says of a save kept aside as name: the file, where the
// player can open it; in a browser, where the player can open nothing, that
// it was kept there.
std::string keptNotice(const std::string& name) {
  if (platform::Storage::inBrowser())
    return "Your save could not be read. The old one was kept in the browser's storage; you "
           "start fresh.";
  return "Your save could not be read. It was kept as " + name + "; you start fresh.";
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
    // Saves are refused until it moves: what the player does from now on
    // lives in memory.
    s.failing = true;
    return;
  }
  const std::string name = k.where.filename().string();
  platform::Log::error(what + "; kept as " + name);
  s.notice = keptNotice(name);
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
    s.notice = keptNotice(name);
  }
  if (!o.newFailure.empty()) platform::Log::error("save failed: " + o.newFailure);
  // Both files count: the profile's and the settings'. A failure stays
  // until that file has been written again.
  const std::string failure = FileStore::failureIn(platform::Storage::currentDirectory());
  if (!failure.empty()) {
    setProblem(shortReason(failure));
    s.failing = true;
  } else {
    s.failing = false;
    if (!s.readOnly) {
      const bool was = !s.problem.empty();
      setProblemOrPersistence({});
      if (was && s.problem.empty()) platform::Log::info("saving again");
    }
  }
}

}  // namespace

std::filesystem::path SaveSystem::path() { return platform::Storage::file(kFileName); }

void SaveSystem::SavePlayer(const Player& player, platform::Durability durability) {
  FileWriter& writer = FileWriter::current();
  report(writer);
  SaveSystemFields& s = gameState().SaveSystem;
  // Straight from the player into the writer's reused buffer, to the kept
  // path: a steady per-frame save allocates nothing.
  std::vector<std::uint8_t>& bytes = writer.buffer();
  PlayerDataCodec::encode(player, bytes);
  if (s.readOnly) {
    // Nothing is written (said once, when the lock was refused); the copy
    // in memory is what the next page starts from.
    if (bytes != s.profile) {
      s.profile.assign(bytes.begin(), bytes.end());
      s.unsaved = true;
    }
    s.profileFolder = platform::Storage::currentDirectory();
    return;
  }
  s.profile.assign(bytes.begin(), bytes.end());
  s.profileFolder = platform::Storage::currentDirectory();
  writer.submit(platform::Storage::file(kFileName), durability);
  report(writer);  // an immediate writer is done already
}

std::optional<PlayerData> SaveSystem::LoadPlayer() {
  // What this process saved is on disk before anything reads or moves it.
  FileWriter& writer = FileWriter::current();
  writer.drain();
  report(writer);
  ClaimWriter();
  SaveSystemFields& s = gameState().SaveSystem;
  ++s.loads;
  s.loaded.reset();
  const std::filesystem::path& dir = platform::Storage::currentDirectory();
  if ((s.readOnly || s.failing) && !s.profile.empty() && s.profileFolder == dir) {
    // The file is older than what this copy holds, or another copy's.
    PlayerDataCodec::Decoded d = PlayerDataCodec::decode(s.profile);
    if (d.data) {
      s.loaded = s.profile;  // what a run recorded from here starts from
      return std::move(d.data);
    }
  }
  const std::filesystem::path file = dir / std::string(kFileName);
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
  s.loaded = std::move(r.bytes);
  const std::string clamped = PlayerRanges::clamp(*d.data);
  if (!clamped.empty()) platform::Log::error("save file values out of range, clamped: " + clamped);
  PlayerDataCodec::encode(*d.data, s.profile);
  s.profileFolder = dir;
  return std::move(d.data);
}

void SaveSystem::Flush() {
  FileWriter& writer = FileWriter::current();
  writer.drain();
  report(writer);
  const std::string error = FileStore::flush();
  if (!error.empty()) platform::Log::error("save not synced: " + error);
}

Settings& SaveSystem::settings() {
  GameState& g = gameState();
  if (!g.SaveSystem.settingsLoaded) {
    g.Settings = SettingsFile::read();
    g.SaveSystem.settingsLoaded = true;
  }
  return g.Settings;
}

void SaveSystem::SaveSettings() {
  FileWriter& writer = FileWriter::current();
  report(writer);
  SaveSystemFields& s = gameState().SaveSystem;
  if (s.readOnly) {
    s.unsaved = true;
    return;
  }
  const std::string text = SettingsFile::encode(settings());
  writer.buffer().assign(text.begin(), text.end());
  writer.submit(SettingsFile::path(), platform::Durability::Durable);
  report(writer);
}

void SaveSystem::ClaimWriter() {
  const std::filesystem::path dir = platform::Storage::directory();
  const std::filesystem::path lockFile = dir / std::string(kLockFileName);
  const bool had = WriterLock::holds(lockFile);
  const WriterLock::Result r = WriterLock::acquire(lockFile);
  ApplyWriterLock(r);
  if (r.status == WriterLock::Status::Held && !had) {
    FileStore::removeStaleTemporaries(dir / std::string(kFileName));
    FileStore::removeStaleTemporaries(dir / std::string(SettingsFile::kFileName));
  }
}

void SaveSystem::ApplyWriterLock(const WriterLock::Result& lock) {
  GameState& g = gameState();
  SaveSystemFields& s = g.SaveSystem;
  const bool wasReadOnly = s.readOnly;
  s.readOnly = lock.status == WriterLock::Status::HeldElsewhere;
  if (s.readOnly) {
    if (!wasReadOnly) platform::Log::error("profile is read-only: " + lock.error);
    setProblem(lock.inAnotherTab ? kAnotherTab : kAnotherCopy);
    return;
  }
  if (wasReadOnly) {
    // The files are the truth again: what this copy held is dropped, and
    // the next page and setting come from them. The player is told when
    // that drops something they did.
    setProblem({});
    s.profile.clear();
    s.failing = false;
    s.settingsLoaded = false;
    if (s.unsaved) {
      platform::Log::info("profile writable again; changes made while read-only were not kept");
      s.notice = kChangesNotKept;
      s.unsaved = false;
    } else {
      platform::Log::info("profile writable again");
    }
  }
  if (s.problem.empty()) setProblemOrPersistence({});
  if (lock.status == WriterLock::Status::Failed)
    platform::Log::error("save folder not locked: " + lock.error);
}

void SaveSystem::Poll() { report(FileWriter::current()); }

}  // namespace game
