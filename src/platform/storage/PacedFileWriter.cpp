#include "platform/storage/PacedFileWriter.hpp"

#include <cassert>
#include <chrono>
#include <utility>

namespace platform {

PacedFileWriter::PacedFileWriter(std::function<double()> now) : now_(std::move(now)) {
  if (!now_)
    now_ = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
}

void PacedFileWriter::submit(const std::filesystem::path& path, Durability durability) {
  assert(!writing_ && "PacedFileWriter::submit: called while it writes");
  if (durability == Durability::Durable) {
    if (pending_ && pendingPath_ == path)
      pending_ = false;  // older than this one
    else
      writePending();
    if (haveLast_ && lastPath_ == path) haveLast_ = false;
    writing_ = true;
    record(outcome_, FileStore::replace(path, buffer_, durability));
    writing_ = false;
    return;
  }
  // The game saves every frame and mostly nothing has changed.
  if (haveLast_ && lastPath_ == path && buffer_ == lastFast_) return;
  if (pending_ && pendingPath_ != path) writePending();
  // Assigned over equal ones, the path and the bytes keep their storage.
  pendingPath_ = path;
  std::swap(pendingBytes_, buffer_);
  pending_ = true;
  lastPath_ = path;
  lastFast_.assign(pendingBytes_.begin(), pendingBytes_.end());
  haveLast_ = true;
  if (now_() >= nextFastAt_) writePending();
}

void PacedFileWriter::writePending() {
  if (!pending_ || writing_) return;
  pending_ = false;
  writing_ = true;
  FileStore::WriteResult r = FileStore::replace(pendingPath_, pendingBytes_, Durability::Fast);
  writing_ = false;
  nextFastAt_ = now_() + kFastInterval;
  // A failed write is tried again with the next submit, even unchanged.
  if (r.status == FileStore::WriteStatus::Failed && lastPath_ == pendingPath_) haveLast_ = false;
  record(outcome_, std::move(r));
}

void PacedFileWriter::drain() { writePending(); }

FileWriter::Outcome PacedFileWriter::takeOutcome() {
  if (pending_ && now_() >= nextFastAt_) writePending();
  return std::exchange(outcome_, {});
}

}  // namespace platform
