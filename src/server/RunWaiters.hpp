#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

// Requests waiting for a run to change (`GET /api/v1/runs/{id}?wait=S`).
// A waiter is a callback, not a thread: the HTTP connection sits idle and
// no database thread is held. Each is woken once, with `changed` true when
// a verdict on its run was heard and false at its deadline or at close().
// At most `cap` wait at once. Wakes run on the thread that reported the
// change, or on this object's own clock thread for deadlines. Thread-safe.
class RunWaiters {
 public:
  using Clock = std::chrono::steady_clock;
  using Wake = std::function<void(bool changed)>;

  explicit RunWaiters(std::size_t cap);
  ~RunWaiters();
  RunWaiters(const RunWaiters&) = delete;
  RunWaiters& operator=(const RunWaiters&) = delete;

  // The count of changes heard so far: read it before reading the run, and
  // pass it to add(), so a change heard in between wakes the waiter at once.
  std::uint64_t generation() const;
  // Adds a waiter; false (and wake is not kept) when cap are waiting or
  // after close().
  bool add(std::int64_t run, Clock::time_point deadline, std::uint64_t seen, Wake wake);
  // Something about the run changed: its waiters wake with changed = true.
  void changed(std::int64_t run);
  // Every waiter looks again (changed = true): news may have been missed.
  void wakeAll();
  // Wakes every waiter at once (changed = false) and takes no more: the
  // server is stopping.
  void close();
  std::size_t size() const;
  std::size_t cap() const { return cap_; }

 private:
  struct Waiter {
    Clock::time_point deadline;
    Wake wake;
  };
  void tick();

  const std::size_t cap_;
  mutable std::mutex mutex_;
  std::condition_variable stop_;
  bool closed_ = false;                                    // guarded by mutex_
  bool ending_ = false;                                    // guarded by mutex_
  std::uint64_t generation_ = 0;                           // guarded by mutex_
  std::unordered_multimap<std::int64_t, Waiter> waiters_;  // guarded by mutex_
  std::thread clock_;
};

}  // namespace server
