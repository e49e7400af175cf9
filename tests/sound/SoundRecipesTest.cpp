#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/audio/Audio.hpp"
#include "sound/SoundRecipes.hpp"

using game::SoundCue;
using game::SoundRecipes;

TEST(SoundRecipes, EveryCueIsAShortClickFreeClipWithRoomInTheMix) {
  std::set<std::string> names;
  for (int i = 0; i < game::kSoundCueCount; ++i) {
    const auto cue = static_cast<SoundCue>(i);
    SCOPED_TRACE(i);
    const auto clip = SoundRecipes::clip(cue);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, SoundRecipes::clip(cue)) << "built once and shared";
    names.insert(clip->name);
    EXPECT_GT(clip->seconds(), 0.01);
    EXPECT_LT(clip->seconds(), 1.0);
    EXPECT_LT(std::abs(clip->samples.front()), 200);
    EXPECT_LT(std::abs(clip->samples.back()), 200);
    const float level = clip->peak() * SoundRecipes::volume(cue);
    EXPECT_GT(level, 0.05f) << "inaudible";
    // Every clip fits the room the mix gives it, with room to spare for
    // another voice: a single sound is never refused outright.
    EXPECT_LT(level,
              (clip->essential ? platform::Audio::kHeadroom - platform::Audio::kSharedHeadroom
                               : platform::Audio::kSharedHeadroom * 0.5f));
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(game::kSoundCueCount)) << "distinct sounds";
  // The frequent ones are rate-limited.
  for (SoundCue cue : {SoundCue::Launch, SoundCue::Hit, SoundCue::Break}) {
    EXPECT_GT(SoundRecipes::clip(cue)->minInterval, 0.0f);
    EXPECT_GT(SoundRecipes::clip(cue)->maxVoices, 0);
  }
}
