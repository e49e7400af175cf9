#include "platform/storage/ThreadedFileWriter.hpp"

#include <algorithm>
#include <utility>

namespace platform {

ThreadedFileWriter::ThreadedFileWriter() : thread_([this] { run(); }) {
  // The buffers the frame's save passes around start with room for a save
  // file, so that the frames of a run never grow them.
  std::lock_guard<std::mutex> lock(mutex_);
  buffer_.reserve(kBufferReserve);
  fast_.bytes.reserve(kBufferReserve);
  lastFast_.reserve(kBufferReserve);
}

ThreadedFileWriter::~ThreadedFileWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;  // the thread writes what is pending first
  }
  wake_.notify_all();
  thread_.join();
}

void ThreadedFileWriter::submit(const std::filesystem::path& path, Durability durability) {
  bool notify = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (durability == Durability::Durable) {
      queue(path, buffer_, Durability::Durable);
      if (fastPending_ && fast_.path == path) {
        fastPending_ = false;  // older than this one
        lastFast_.clear();
      }
      notify = true;
    } else {
      // The game saves every frame and mostly nothing has changed: no work,
      // no wake-up for the thread.
      if (!fastPending_ && path == fast_.path && buffer_ == lastFast_) return;
      if (fastPending_ && fast_.path != path) {
        // Only replacements of one path coalesce: another path's pending
        // one is written first, as it was given.
        queue(fast_.path, fast_.bytes, Durability::Fast);
        notify = true;
      }
      // A path assigned over an equal one keeps its storage: no allocation.
      fast_.path = path;
      std::swap(fast_.bytes, buffer_);
      lastFast_.assign(fast_.bytes.begin(), fast_.bytes.end());
      fastPending_ = true;
      // A thread waiting out the interval takes the newest slot when it ends.
      notify = notify || !waitingForDeadline_;
    }
  }
  if (notify) wake_.notify_one();
}

void ThreadedFileWriter::queue(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                               Durability durability) {
  Job job;
  if (!spare_.empty()) {
    job = std::move(spare_.back());
    spare_.pop_back();
  }
  job.path = path;
  job.durability = durability;
  std::swap(job.bytes, bytes);
  queue_.push_back(std::move(job));
}

void ThreadedFileWriter::drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++draining_;
  wake_.notify_one();
  done_.wait(lock, [this] { return idle(); });
  --draining_;
}

FileWriter::Outcome ThreadedFileWriter::takeOutcome() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!outcome_.any) return {};
  return std::exchange(outcome_, {});
}

void ThreadedFileWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  Job work;  // the thread's own buffer for Fast writes
  work.bytes.reserve(kBufferReserve);
  for (;;) {
    if (idle()) {
      done_.notify_all();
      if (stop_) return;
      wake_.wait(lock, [this] { return stop_ || !idle(); });
      continue;
    }
    if (!queue_.empty()) {
      Job job = std::move(queue_.front());
      queue_.pop_front();
      writing_ = true;
      lock.unlock();
      FileStore::WriteResult r = FileStore::replace(job.path, job.bytes, job.durability);
      lock.lock();
      writing_ = false;
      record(outcome_, std::move(r));
      spare_.push_back(std::move(job));
      continue;
    }
    // A Fast one: no sooner than the interval allows, unless someone waits.
    if (Clock::now() < nextFastAt_ && draining_ == 0 && !stop_) {
      waitingForDeadline_ = true;
      wake_.wait_until(lock, nextFastAt_, [this] {
        return stop_ || draining_ > 0 || !queue_.empty() || !fastPending_;
      });
      waitingForDeadline_ = false;
      continue;
    }
    std::swap(work.bytes, fast_.bytes);
    work.path = fast_.path;
    fastPending_ = false;
    writing_ = true;
    lock.unlock();
    FileStore::WriteResult r = FileStore::replace(work.path, work.bytes, Durability::Fast);
    lock.lock();
    writing_ = false;
    nextFastAt_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(kFastInterval));
    // A failed write is tried again with the next submit, even unchanged.
    if (r.status == FileStore::WriteStatus::Failed && !fastPending_) lastFast_.clear();
    record(outcome_, std::move(r));
  }
}

}  // namespace platform
