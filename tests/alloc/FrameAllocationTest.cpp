// What a frame allocates, counted by a replaced operator new: this binary is
// apart from the main tests so that nothing else runs with the counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/FontMetrics.hpp"
#include "platform/render/TextLayout.hpp"
#include "support/CountingNew.hpp"
#include "support/StrongRun.hpp"

namespace {

using testing_support::CountingNew;

// Allocations the main thread makes in f.
template <typename F>
long allocationsOf(F f) {
  CountingNew::allocations = 0;
  CountingNew::counting = true;
  f();
  CountingNew::counting = false;
  return CountingNew::allocations;
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// A strong run with 300 balls in flight after its first wave: no frame
// allocates, whatever it spawns, hits, logs, plays or saves.
TEST(FrameAllocations, NoFrameOfAStrongRunAllocatesAfterTheFirstWave) {
  if (sanitized()) GTEST_SKIP() << "routine frames go to the heap under the sanitizer";
  bench_support::StrongRun run;
  run.holdInFlight(300);
  ASSERT_GE(run.warmUp(295), 1);
  int frames = 0;
  std::vector<std::string> allocating;
  for (; frames < 2400 && !run.ended(); ++frames) {
    run.beforeFrame();
    const long n = allocationsOf([&] { run.frame(); });
    run.afterFrame();
    if (n > 0 && allocating.size() < 10)
      allocating.push_back("frame " + std::to_string(frames) + ": " + std::to_string(n));
  }
  EXPECT_GE(frames, 1000) << "the run ended early; the test no longer sees a busy field";
  EXPECT_TRUE(allocating.empty()) << ::testing::PrintToString(allocating)
                                  << " (SHAPEFALL_ALLOC_TRACE with build/AllocBench finds them)";
}

// A text set again and again into the same layout reuses its storage: a
// number that climbs every frame, a wrapped line whose last word changes,
// a shortened one.
TEST(FrameAllocations, ALayoutSetAgainInPlaceAllocatesNothing) {
  struct Case {
    const char* name;
    platform::TextBox box;
    std::vector<std::string> texts;
    std::size_t lines;  // of every text's layout
    bool shortened;
  };
  const std::vector<Case> cases = {
      {"number", {.width = 2.0f, .size = 1.0f}, {"9", "10", "99", "1234", "98765", "5"}, 1, false},
      {"wrapped",
       {.width = 8.0f, .size = 1.0f, .maxLines = 3},
       {"BEST SCORE OF THE DAY 1", "BEST SCORE OF THE DAY 22", "BEST SCORE OF THE DAY 333"},
       3,
       false},
      {"shortened",
       {.width = 4.0f, .size = 1.0f, .minSize = 1.0f},
       {"A NAME FAR TOO LONG 1", "A NAME FAR TOO LONG 22", "A NAME FAR TOO LONG 3"},
       1,
       true},
  };
  const platform::FontMetrics& font = platform::FontMetrics::shipped();
  for (const Case& c : cases) {
    platform::TextLayout layout;
    platform::TextLayout::Scratch scratch;
    // Warm: every text once, the longest sets the storage.
    for (const std::string& t : c.texts) platform::TextLayout::set(font, t, c.box, layout, scratch);
    for (const std::string& t : c.texts) {
      const long n =
          allocationsOf([&] { platform::TextLayout::set(font, t, c.box, layout, scratch); });
      EXPECT_EQ(n, 0) << c.name << ": '" << t << "'";
      // In place or fresh, the same layout.
      const platform::TextLayout fresh = platform::TextLayout::set(font, t, c.box);
      ASSERT_EQ(layout.lines.size(), fresh.lines.size()) << c.name << ": '" << t << "'";
      for (std::size_t i = 0; i < fresh.lines.size(); ++i) {
        EXPECT_EQ(layout.lines[i].text, fresh.lines[i].text) << c.name;
        EXPECT_EQ(layout.lines[i].width, fresh.lines[i].width) << c.name;
      }
      EXPECT_EQ(layout.size, fresh.size) << c.name;
      EXPECT_EQ(layout.shortened, fresh.shortened) << c.name;
      EXPECT_EQ(fresh.lines.size(), c.lines) << c.name << ": '" << t << "'";
      EXPECT_EQ(fresh.shortened, c.shortened) << c.name << ": '" << t << "'";
    }
  }
}

}  // namespace
