/*
 * Holds callbacks by run until a change, a deadline or the close takes them out. Whoever removes a
 * callback under the mutex is the one to call it, which is why each runs once. The calls are made
 * after the mutex is released, so a callback may add a new waiter without a deadlock. One thread
 * scans all the waiters for passed deadlines.
 */
#include "server/RunWaiters.hpp"

namespace server {

namespace {

// How often deadlines are looked at: a wait ends at most this late.
constexpr std::chrono::milliseconds kTick{100};

}  // namespace

// The thread starts in the constructor and uses the other members at once, so clock_ must stay the
// last one declared.
RunWaiters::RunWaiters(std::size_t cap) : cap_(cap), clock_([this] { tick(); }) {}

RunWaiters::~RunWaiters() {
  // Closing first empties the table and wakes the waiters; the thread is then told to end and
  // joined before the members it uses go away.
  close();
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  stop_.notify_all();
  clock_.join();
}

std::uint64_t RunWaiters::generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

bool RunWaiters::add(std::int64_t run, Clock::time_point deadline, std::uint64_t seen, Wake wake) {
  {
    std::lock_guard lock(mutex_);
    if (closed_ || waiters_.size() >= cap_) return false;
    // Seen 5 and still 5: the waiter is stored. If a change to any run made it 6, the caller is
    // woken at once and must read its run again, even if that run is the same as before.
    if (generation_ == seen) {
      waiters_.emplace(run, Waiter{deadline, std::move(wake)});
      return true;
    }
  }
  // Something changed since the caller read the run: look again now.
  wake(true);
  return true;
}

void RunWaiters::changed(std::int64_t run) {
  std::vector<Wake> woken;
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    const auto [first, last] = waiters_.equal_range(run);
    for (auto it = first; it != last; ++it) woken.push_back(std::move(it->second.wake));
    waiters_.erase(first, last);
  }
  for (auto& w : woken) w(true);
}

void RunWaiters::wakeAll() {
  std::vector<Wake> woken;
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    for (auto& [run, w] : waiters_) woken.push_back(std::move(w.wake));
    waiters_.clear();
  }
  for (auto& w : woken) w(true);
}

void RunWaiters::close() {
  std::vector<Wake> woken;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (auto& [run, w] : waiters_) woken.push_back(std::move(w.wake));
    waiters_.clear();
  }
  for (auto& w : woken) w(false);
}

std::size_t RunWaiters::size() const {
  std::lock_guard lock(mutex_);
  return waiters_.size();
}

void RunWaiters::tick() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    // Waiting releases the mutex, so adds and changes get in between scans.
    stop_.wait_for(lock, kTick, [&] { return ending_; });
    const auto now = Clock::now();
    std::vector<Wake> due;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
      if (it->second.deadline <= now) {
        due.push_back(std::move(it->second.wake));
        it = waiters_.erase(it);
      } else {
        ++it;
      }
    }
    if (due.empty()) continue;
    lock.unlock();
    for (auto& w : due) w(false);
    lock.lock();
  }
}

}  // namespace server
