#include <gtest/gtest.h>

#include <algorithm>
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

TEST(ClipSynth, ScalesTheMixToItsPeakOrKeepsItClippedToFullScale) {
  ClipSynth synth;
  synth.tone(0.0, 0.05, 440.0, 440.0, 1.0, 0.0);
  synth.noise(0.01, 0.02, 0.5, 0.0, 0.5);
  const auto scaled = synth.normalized(0.5);
  int top = 0;
  for (std::int16_t s : scaled) top = std::max(top, std::abs(static_cast<int>(s)));
  EXPECT_EQ(top, 16384) << "loudest sample at half of full scale";

  // A blip twice too loud stops at full scale instead of wrapping round.
  ClipSynth loud;
  loud.blip({440.0, 0.05, 2.0});
  top = 0;
  for (std::int16_t s : loud.clipped()) top = std::max(top, std::abs(static_cast<int>(s)));
  EXPECT_EQ(top, 32767);
}
