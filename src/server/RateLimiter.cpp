#include "server/RateLimiter.hpp"

#include <algorithm>
#include <cmath>

namespace server {

int RateLimiter::take(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto refill = [&](Bucket& b) {
    const double seconds = std::chrono::duration<double>(now - b.at).count();
    b.tokens = std::min(rule_.burst, b.tokens + std::max(0.0, seconds) * rule_.perSecond);
    b.at = now;
  };
  // Full buckets say nothing a new one would not: drop them now and then, so
  // many addresses cannot grow the table without end.
  if (buckets_.size() > 10'000 && now - swept_ > std::chrono::seconds(10)) {
    swept_ = now;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      refill(it->second);
      it = it->second.tokens >= rule_.burst ? buckets_.erase(it) : std::next(it);
    }
  }
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{rule_.burst, now});
  Bucket& bucket = it->second;
  if (!fresh) refill(bucket);
  if (bucket.tokens >= 1.0) {
    bucket.tokens -= 1.0;
    return 0;
  }
  return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / rule_.perSecond)));
}

}  // namespace server
