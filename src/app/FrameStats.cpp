/*
 * Keeps the newest frame timings in one ring per part and works out percentiles from them. add()
 * writes the same slot in each ring before moving the shared next_, so the rings stay equally long
 * and one index serves them all. percentile() sorts the copy that latest() makes, which leaves the
 * rings themselves in time order, and print() calls it twice for each part.
 */
#include "app/FrameStats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace app {

// A capacity of 0 becomes 1, since add() takes next_ modulo capacity_.
FrameStats::FrameStats(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  for (auto& ring : samples_) ring.reserve(capacity_);
}

void FrameStats::add(const std::array<double, kParts>& seconds) {
  for (int i = 0; i < kParts; ++i) {
    std::vector<double>& ring = samples_[i];
    if (ring.size() < capacity_)
      ring.push_back(seconds[i]);
    else
      ring[next_] = seconds[i];
  }
  next_ = (next_ + 1) % capacity_;
  ++frames_;
}

std::vector<double> FrameStats::latest(Part part, std::size_t n) const {
  const std::vector<double>& ring = samples_[part];
  n = std::min(n, ring.size());
  std::vector<double> v;
  v.reserve(n);
  // While the ring is not full, next_ equals its size; either way the newest
  // value sits just before next_.
  const std::size_t size = ring.size();
  // With size 4, next_ 1 and n 2, this reads slots 3 and 0. Adding size before subtracting k keeps
  // the unsigned index from wrapping; an empty ring makes n 0, so the modulo by zero is never
  // reached.
  for (std::size_t k = n; k > 0; --k) v.push_back(ring[(next_ + size - k) % size]);
  return v;
}

double FrameStats::percentile(Part part, double p, std::size_t window) const {
  std::vector<double> v = latest(part, window);
  if (v.empty()) return 0.0;
  const std::size_t n = v.size();
  std::sort(v.begin(), v.end());
  // Nearest rank: the smallest value with at least p % of the values at or below it.
  const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(n));
  // Ranks count from 1: p 50 of 5 values gives 2.5, rounded up to rank 3, index 2. p 0 gives rank
  // 0, which must not go down to -1.
  const std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
  return v[std::min(index, n - 1)];
}

const char* FrameStats::name(Part part) {
  switch (part) {
    case kFrame:
      return "frame";
    case kUpdate:
      return "update";
    case kFixedSteps:
      return "physics";
    case kDraw:
      return "draw";
    case kPresent:
      return "present";
    case kParts:
      break;
  }
  return "?";
}

void FrameStats::print(std::ostream& out, std::size_t window) const {
  char line[160];
  for (int i = 0; i < kParts; ++i) {
    const Part part = static_cast<Part>(i);
    std::snprintf(line, sizeof line, "%-8s median %7.3f ms   p99 %7.3f ms\n", name(part),
                  1000.0 * percentile(part, 50.0, window), 1000.0 * percentile(part, 99.0, window));
    out << line;
  }
}

}  // namespace app
