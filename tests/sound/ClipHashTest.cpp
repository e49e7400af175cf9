#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sound/SoundRecipes.hpp"

using game::SoundCue;
using game::SoundRecipes;

namespace {

// FNV-1a over the clip's samples, low byte first, and its limits: any change
// to a wave, an envelope or a recipe moves it.
std::uint64_t fingerprint(const platform::AudioClip& clip, float volume) {
  std::uint64_t h = 1469598103934665603ull;
  auto eat = [&h](std::uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  for (std::int16_t s : clip.samples) {
    const auto u = static_cast<std::uint16_t>(s);
    eat(static_cast<std::uint8_t>(u & 0xff));
    eat(static_cast<std::uint8_t>(u >> 8));
  }
  for (char c : clip.name) eat(static_cast<std::uint8_t>(c));
  const std::string limits = std::to_string(clip.sampleRate) + "/" +
                             std::to_string(clip.minInterval) + "/" +
                             std::to_string(clip.maxVoices) + "/" + std::to_string(clip.essential) +
                             "/" + std::to_string(volume);
  for (char c : limits) eat(static_cast<std::uint8_t>(c));
  return h;
}

}  // namespace

// The sounds are made from code: these pin every clip to the bytes the game
// has always played, so a rework of the synthesiser cannot change one.
TEST(ClipHash, EveryClipKeepsItsSamplesAndLimits) {
  struct Row {
    SoundCue cue;
    std::uint64_t hash;
  };
  const Row rows[] = {
      {SoundCue::Launch, 0x118d01063c5385a8ull},
      {SoundCue::Hit, 0xf8bf9a7c55bc12d3ull},
      {SoundCue::Break, 0x575b0ddd0364e758ull},
      {SoundCue::BigShapeBreak, 0x46e7171c1b80a6faull},
      {SoundCue::PowerUpStart, 0x9e364388017f28ddull},
      {SoundCue::PowerUpEnd, 0x0878abd2a9d314e0ull},
      {SoundCue::Danger, 0xffb3cf9efa3b4057ull},
      {SoundCue::RunEnd, 0x323f92436c4005a2ull},
      {SoundCue::NewBest, 0xe05122629b47bd6bull},
      {SoundCue::Purchase, 0x00d2a8101eb8b770ull},
      {SoundCue::Refused, 0x755c66310001afd0ull},
      {SoundCue::Button, 0x888bcba645d882feull},
      {SoundCue::Coin, 0xa950b7c0e0692f98ull},
  };
  for (const Row& r : rows) {
    const auto clip = SoundRecipes::clip(r.cue);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(fingerprint(*clip, SoundRecipes::volume(r.cue)), r.hash) << clip->name;
  }
}
