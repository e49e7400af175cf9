#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Frame times of a window run, split by where the time went, for --stats.
class FrameStats {
 public:
  enum Part { kFrame, kUpdate, kFixedSteps, kDraw, kPresent, kParts };

  // Seconds spent on each part in one frame.
  void add(const std::array<double, kParts>& seconds);
  long frames() const { return static_cast<long>(samples_[kFrame].size()); }
  // Nearest-rank percentile (0..100) of the last `window` frames' values of a
  // part, in seconds; 0 without frames.
  double percentile(Part part, double p, std::size_t window) const;
  // The median and 99th percentile of every part over the last `window`
  // frames, in milliseconds, one line a part.
  void print(std::ostream& out, std::size_t window) const;

  static const char* name(Part part);

 private:
  std::array<std::vector<double>, kParts> samples_;
};

}  // namespace app
