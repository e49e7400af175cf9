/*
 * Checks the coin clip's raw samples for length, loudness and quiet ends, and that repeated
 * requests return the same clip object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "sound/SoundRecipes.hpp"

using game::SoundCue;
using game::SoundRecipes;

TEST(CoinSound, IsAShortAudibleClickFreeBlipSharedByEveryCaller) {
  const auto clip = SoundRecipes::clip(SoundCue::Coin);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip, SoundRecipes::clip(SoundCue::Coin));
  EXPECT_EQ(clip->sampleRate, 44100);
  // At 44100 samples a second, the limits below allow between 3528 and 8820 samples.
  const double seconds = static_cast<double>(clip->samples.size()) / clip->sampleRate;
  EXPECT_GT(seconds, 0.08);
  EXPECT_LT(seconds, 0.2);

  int peak = 0;
  for (std::int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 3000) << "inaudible";
  // Rejects a sample at full scale in either direction.
  EXPECT_LT(peak, 32767) << "clipped";
  // Both ends at silence: a clip that starts or stops mid-wave clicks.
  EXPECT_LT(std::abs(clip->samples.front()), 200);
  EXPECT_LT(std::abs(clip->samples.back()), 200);
}
