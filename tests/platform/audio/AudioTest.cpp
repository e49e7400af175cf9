#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.hpp"
#include "support/HeardSounds.hpp"

using platform::Audio;
using platform::AudioClip;

namespace {

using Recorder = testing_support::HeardSounds;

// A clip of the given length whose loudest sample is `peak` of full scale.
AudioClip clip(const char* name, double seconds, float peak) {
  AudioClip c;
  c.name = name;
  c.samples.assign(static_cast<std::size_t>(seconds * c.sampleRate), 0);
  c.samples[c.samples.size() / 2] = static_cast<std::int16_t>(peak * 32767.0f);
  return c;
}

}  // namespace

TEST(Audio, AStormOfPlaysNeverSumsPastTheHeadroom) {
  Audio audio;
  std::vector<std::string> heard;
  audio.setOutput(std::make_unique<Recorder>(heard));
  const AudioClip hit = clip("hit", 0.05, 0.2f);
  float loudest = 0.0f;
  // Hundreds of balls: 500 requests a frame for two seconds at 60 Hz.
  for (int frame = 0; frame < 120; ++frame) {
    audio.advance(1.0 / 60.0);
    for (int i = 0; i < 500; ++i) audio.play(hit, 1.0f);
    loudest = std::max(loudest, audio.activeLevel());
  }
  // Full scale: the worst case of the voices' peaks adding up stays below it.
  EXPECT_LE(loudest, 1.0f);
  EXPECT_LE(loudest, Audio::kSharedHeadroom + 1e-6f);
  EXPECT_GT(heard.size(), 50u) << "the limit should thin the storm, not silence it";
}

TEST(Audio, ClipLimitsAndEssentialRoom) {
  Audio audio;
  std::vector<std::string> heard;
  audio.setOutput(std::make_unique<Recorder>(heard));
  AudioClip tick = clip("tick", 0.5, 0.1f);
  tick.maxVoices = 2;
  tick.minInterval = 0.1f;
  EXPECT_TRUE(audio.play(tick, 1.0f));
  EXPECT_FALSE(audio.play(tick, 1.0f)) << "within its cool-down";
  audio.advance(0.11);
  EXPECT_TRUE(audio.play(tick, 1.0f));
  audio.advance(0.11);
  EXPECT_FALSE(audio.play(tick, 1.0f)) << "two voices of it still sound";
  audio.advance(0.5);
  EXPECT_TRUE(audio.play(tick, 1.0f)) << "the first two ended";

  // Fill the shared room with loud non-essential sound; an essential clip
  // still finds room, a further shared one does not.
  Audio busy;
  const AudioClip crunch = clip("crunch", 1.0, 0.45f);
  AudioClip fanfare = clip("fanfare", 1.0, 0.35f);
  fanfare.essential = true;
  EXPECT_TRUE(busy.play(crunch, 1.0f));
  EXPECT_FALSE(busy.play(clip("other", 1.0, 0.1f), 1.0f));
  EXPECT_TRUE(busy.play(fanfare, 1.0f));
  EXPECT_LE(busy.activeLevel(), Audio::kHeadroom);

  // Paused (muted): nothing starts, nothing counts.
  audio.setPaused(true);
  audio.advance(1.0);
  EXPECT_FALSE(audio.play(tick, 1.0f));
}
