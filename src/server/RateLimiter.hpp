#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// Token buckets by key (an address, a player): each holds up to `burst`
// requests and refills at `perSecond`. In memory, per process: behind
// several nodes a client gets each node's allowance. Thread-safe.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  struct Rule {
    double burst = 10;
    double perSecond = 1;
  };

  explicit RateLimiter(Rule rule) : rule_(rule) {}

  // Takes one token for key: 0 when allowed, else the whole seconds until a
  // token is there again (at least 1), for Retry-After.
  int take(const std::string& key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  Rule rule_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;  // guarded by mutex_
  Clock::time_point swept_{};                        // guarded by mutex_
};

}  // namespace server
