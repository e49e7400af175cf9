#include "app/FrameStats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace app {

void FrameStats::add(const std::array<double, kParts>& seconds) {
  for (int i = 0; i < kParts; ++i) samples_[i].push_back(seconds[i]);
}

double FrameStats::percentile(Part part, double p, std::size_t window) const {
  const std::vector<double>& all = samples_[part];
  if (all.empty() || window == 0) return 0.0;
  const std::size_t n = std::min(window, all.size());
  std::vector<double> v(all.end() - static_cast<std::ptrdiff_t>(n), all.end());
  std::sort(v.begin(), v.end());
  // Nearest rank: the smallest value with at least p % of the values at or below it.
  const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(n));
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
