#pragma once

#include <filesystem>
#include <functional>

#include "platform/storage/FileWriter.hpp"

namespace platform {

// Writes on the caller's thread, for a build without threads (the browser),
// keeping ThreadedFileWriter's pace: a Fast replacement equal to the last
// one given for its path is dropped, and the others are written at most
// every kFastInterval. One not yet due waits in a latest-wins slot and is
// written by the first submit() or takeOutcome() (the save marker's, every
// frame) after its time, or by drain(). Durable ones are written at once, in
// order: a pending Fast one of another path first, one of the same path
// dropped (it holds older content).
//
// Where the file system is memory written back as a whole (the browser's),
// the page drains the writer before a write-back of its own (a hidden or
// closed page), so no copy of the folder ever holds older content than
// writing every frame would have left there.
class PacedFileWriter : public FileWriter {
 public:
  // now: seconds on any steady clock; by default std::chrono::steady_clock.
  explicit PacedFileWriter(std::function<double()> now = {});

  std::vector<std::uint8_t>& buffer() override { return buffer_; }
  void submit(const std::filesystem::path& path, Durability durability) override;
  void drain() override;
  Outcome takeOutcome() override;

 private:
  // Writes the pending Fast replacement, if any.
  void writePending();

  std::function<double()> now_;
  std::vector<std::uint8_t> buffer_;  // the caller's; swapped with the slot's
  std::filesystem::path pendingPath_;
  std::vector<std::uint8_t> pendingBytes_;
  bool pending_ = false;
  // The last Fast content given for lastPath_, to drop repeats; cleared
  // after a failure, so an unchanged save is tried again.
  std::filesystem::path lastPath_;
  std::vector<std::uint8_t> lastFast_;
  bool haveLast_ = false;
  double nextFastAt_ = 0.0;  // no Fast write before this (now_'s seconds)
  bool writing_ = false;     // a drain from the page's script while writing waits for nothing
  Outcome outcome_;
};

}  // namespace platform
