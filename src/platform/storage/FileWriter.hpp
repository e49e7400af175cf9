#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/Durability.hpp"
#include "platform/storage/FileStore.hpp"

namespace platform {

// Takes whole-file replacements (FileStore::replace) off the caller's hands.
// The caller fills buffer() and calls submit(); when the bytes reach the
// disk is the writer's business, within these promises:
//   - Fast replacements of one path may be coalesced: only the newest is
//     sure to be written, and it is on disk within kFastInterval.
//   - Durable replacements are written in the order given, each synced, and
//     never dropped; a Fast one given after a Durable one lands after it.
//   - drain() returns only once everything given so far is on disk.
// Outcomes (failures, kept files) are collected for the caller to report on
// its own thread with takeOutcome().
//
// What a crash costs: a submit returns before its bytes are on disk, so a
// crash (or a kill, or a power cut) in the few milliseconds before a Durable
// replacement lands, e.g. right after a purchase, leaves the previous
// consistent content: the profile from before it, the coins unspent. That is
// by design, in exchange for a frame that never waits for the disk. Nothing
// half-written is ever read: every replacement is a whole temporary file,
// synced and then renamed over the target.
//
// The application installs one writer at start-up: ThreadedFileWriter on the
// desktop, ImmediateFileWriter where there are no threads (the browser).
// Until then current() is an ImmediateFileWriter. Submit, drain and take
// from one thread (the main thread).
class FileWriter {
 public:
  // The least time between two Fast replacements: at most two a second, as
  // each is synced (about 120 syncs a minute of play, not 600).
  static constexpr double kFastInterval = 0.5;  // seconds

  struct Outcome {
    bool any = false;  // a replacement finished since the last take
    // The newest finished replacement's result.
    FileStore::WriteResult last;
    // The first failure since the last take that was not a repeat of the one
    // before it: the one to log. Empty error when none.
    std::string newFailure;
    std::filesystem::path kept;  // a kept file moved aside meanwhile
  };

  virtual ~FileWriter() = default;

  // The buffer the next submit() takes; its content is the caller's to
  // overwrite (its capacity is reused from earlier submits).
  virtual std::vector<std::uint8_t>& buffer() = 0;
  // Hands over buffer() as the new content of path.
  virtual void submit(const std::filesystem::path& path, Durability durability) = 0;
  // Blocks until every submitted replacement is on disk (or has failed).
  virtual void drain() = 0;
  // What finished since the last call.
  virtual Outcome takeOutcome() = 0;

  // Makes writer the current one (draining and ending the previous one).
  static void install(std::unique_ptr<FileWriter> writer);
  static FileWriter& current();

 protected:
  // Adds a finished replacement to outcome.
  static void record(Outcome& outcome, FileStore::WriteResult result);
};

}  // namespace platform
