#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/ClipSynth.hpp"

using platform::ClipSynth;

TEST(ClipSynth, TonesFollowOneAnotherEachFromSilenceToSilence) {
  const auto clip = ClipSynth::tones("two", {{440.0, 0.05, 0.5}, {880.0, 0.1, 0.5}});
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "two");
  EXPECT_EQ(clip->sampleRate, ClipSynth::kSampleRate);
  const std::size_t first = static_cast<std::size_t>(0.05 * ClipSynth::kSampleRate);
  ASSERT_EQ(clip->samples.size(), first + static_cast<std::size_t>(0.1 * ClipSynth::kSampleRate));
  // Silence at both ends of each tone: where they meet, too, or the join clicks.
  for (std::size_t at : {std::size_t{0}, first - 1, first, clip->samples.size() - 1})
    EXPECT_LT(std::abs(clip->samples[at]), 200) << "sample " << at;
  EXPECT_TRUE(ClipSynth::tones("none", {})->samples.empty());
}
