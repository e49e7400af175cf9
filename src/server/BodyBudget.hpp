#pragma once

#include <atomic>
#include <cstdint>

namespace server {

// The bytes of request bodies being read at once, across all connections,
// against a cap: a request takes its share (its declared length, or its
// limit when it declares none) before its body is read and gives it back
// when the body is in or the request failed. Thread-safe.
class BodyBudget {
 public:
  explicit BodyBudget(std::uint64_t cap) : cap_(cap) {}

  // False when bytes more would pass the cap (nothing is taken then).
  bool take(std::uint64_t bytes) {
    std::uint64_t now = used_.load();
    do {
      if (bytes > cap_ || now > cap_ - bytes) return false;
    } while (!used_.compare_exchange_weak(now, now + bytes));
    return true;
  }
  void give(std::uint64_t bytes) { used_ -= bytes; }
  std::uint64_t used() const { return used_; }

 private:
  const std::uint64_t cap_;
  std::atomic<std::uint64_t> used_{0};
};

}  // namespace server
