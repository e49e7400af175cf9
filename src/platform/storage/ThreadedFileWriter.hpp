#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/storage/FileWriter.hpp"

namespace platform {

// Writes replacements on a thread of its own, so the caller's frame pays
// for an encode and a hand-over, not for the file system.
//
// Fast replacements go to one latest-wins slot: a newer one of the same path
// takes the place of one not yet written, and they are written at most
// every kFastInterval, the newest within kFastInterval of its submit; one of
// another path sends the pending one to the queue first. Durable ones wait
// in that queue, in order, and are written as soon as the thread is free; a
// Durable submit drops an older pending Fast one of its path (it holds newer
// content). The destructor drains and joins. Buffers circulate between the caller and the
// thread, so a steady stream of saves allocates nothing.
class ThreadedFileWriter : public FileWriter {
 public:
  ThreadedFileWriter();
  ~ThreadedFileWriter() override;
  ThreadedFileWriter(const ThreadedFileWriter&) = delete;
  ThreadedFileWriter& operator=(const ThreadedFileWriter&) = delete;

  std::vector<std::uint8_t>& buffer() override { return buffer_; }
  void submit(const std::filesystem::path& path, Durability durability) override;
  void drain() override;
  Outcome takeOutcome() override;

 private:
  using Clock = std::chrono::steady_clock;
  // Bytes each frame-side buffer starts with: more than a save file holds.
  static constexpr std::size_t kBufferReserve = 4096;
  struct Job {
    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
    Durability durability = Durability::Durable;
  };

  void run();
  // Appends a job for path taking bytes' content (bytes gets a spare
  // buffer's). Lock held.
  void queue(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
             Durability durability);
  // True when nothing is pending or being written. Lock held.
  bool idle() const { return queue_.empty() && !fastPending_ && !writing_; }

  std::vector<std::uint8_t> buffer_;  // the caller's; swapped into jobs

  std::mutex mutex_;
  std::condition_variable wake_;  // the thread: work, a drain or the end
  std::condition_variable done_;  // drainers: the thread went idle
  std::deque<Job> queue_;         // in order: Durable ones, and Fast ones another path displaced
  std::vector<Job> spare_;        // finished queued jobs, their buffers kept for reuse
  Job fast_;                      // the latest-wins slot; its path stays when its bytes go
  bool fastPending_ = false;
  std::vector<std::uint8_t> lastFast_;  // what the slot last held, to skip repeats
  Clock::time_point nextFastAt_{};      // no Fast write before this
  bool waitingForDeadline_ = false;
  bool writing_ = false;
  int draining_ = 0;
  bool stop_ = false;
  Outcome outcome_;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace platform
