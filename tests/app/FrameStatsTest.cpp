#include <gtest/gtest.h>

#include <sstream>

#include "app/FrameStats.hpp"

using app::FrameStats;

TEST(FrameStats, NearestRankPercentilesOverTheLatestFrames) {
  FrameStats stats;
  EXPECT_EQ(stats.percentile(FrameStats::kFrame, 50.0, 10), 0.0) << "no frames yet";
  // Frames of 1..100 ms, given out of order.
  for (int i = 100; i >= 1; --i) stats.add({i / 1000.0, 0, 0, 0, 0});
  struct Case {
    double p;
    std::size_t window;
    double want;
  };
  const Case cases[] = {
      {50.0, 1000, 0.050},
      {99.0, 1000, 0.099},
      {100.0, 1000, 0.100},
      {0.0, 1000, 0.001},
      // The last ten frames added were 10..1 ms.
      {50.0, 10, 0.005},
      {99.0, 10, 0.010},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(stats.percentile(FrameStats::kFrame, c.p, c.window), c.want)
        << "p" << c.p << " of the last " << c.window;
  std::ostringstream out;
  stats.print(out, 1000);
  EXPECT_NE(out.str().find("frame    median  50.000 ms   p99  99.000 ms"), std::string::npos)
      << out.str();
}

// A window left open keeps a bounded number of samples: an hour of frames
// holds no more than the capacity, and the percentiles are those of the
// latest frames.
TEST(FrameStats, KeepsOnlyTheLatestFramesUpToItsCapacity) {
  FrameStats stats(100);
  for (int i = 1; i <= 216000; ++i) stats.add({(i % 1000) / 1000.0, 0, 0, 0, 0});
  EXPECT_EQ(stats.frames(), 216000);
  EXPECT_EQ(stats.kept(), 100u);
  // The last 100 frames added were 901..999 and 0 ms (frame 216000).
  EXPECT_DOUBLE_EQ(stats.percentile(FrameStats::kFrame, 100.0, 1000), 0.999);
  EXPECT_DOUBLE_EQ(stats.percentile(FrameStats::kFrame, 0.0, 1000), 0.0);
  EXPECT_DOUBLE_EQ(stats.percentile(FrameStats::kFrame, 1.0, 1000), 0.0);
  EXPECT_DOUBLE_EQ(stats.percentile(FrameStats::kFrame, 2.0, 1000), 0.901);
  // The last ten, 0 and 991..999: the fifth is the median.
  EXPECT_DOUBLE_EQ(stats.percentile(FrameStats::kFrame, 50.0, 10), 0.994);
}
