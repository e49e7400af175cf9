#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Frame times of a window run, split by where the time went, for --stats.
// Keeps only the latest `capacity` frames (a ring per part), so a window
// left open for hours holds the same few kilobytes as one open for a minute.
class FrameStats {
 public:
  enum Part { kFrame, kUpdate, kFixedSteps, kDraw, kPresent, kParts };
  // A minute at 60 frames a second: what --stats reports.
  static constexpr std::size_t kDefaultCapacity = 3600;

  explicit FrameStats(std::size_t capacity = kDefaultCapacity);

  // Seconds spent on each part in one frame.
  void add(const std::array<double, kParts>& seconds);
  // Frames added since the start, kept or not.
  long frames() const { return frames_; }
  // Frames whose samples are kept: at most the capacity.
  std::size_t kept() const { return samples_[kFrame].size(); }
  // Nearest-rank percentile (0..100) of the last `window` kept frames' values
  // of a part, in seconds; 0 without frames.
  double percentile(Part part, double p, std::size_t window) const;
  // The median and 99th percentile of every part over the last `window`
  // frames, in milliseconds, one line a part.
  void print(std::ostream& out, std::size_t window) const;

  static const char* name(Part part);

 private:
  // The last n kept values of a part, oldest first.
  std::vector<double> latest(Part part, std::size_t n) const;

  std::size_t capacity_;
  std::array<std::vector<double>, kParts> samples_;  // rings once full
  std::size_t next_ = 0;                             // the slot the next frame overwrites
  long frames_ = 0;
};

}  // namespace app
