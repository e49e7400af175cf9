#pragma once

#include <memory>

#include "platform/audio/AudioClip.hpp"
#include "sound/SoundCue.hpp"

namespace game {

// The recipes of the game's sounds: short clips made from code at first use
// (44.1 kHz mono 16-bit), each with its volume and its limits (cool-down,
// voices at once, whether it may use the whole headroom of the mix). The
// clips are built once per process and never change; safe on the main thread.
class SoundRecipes {
 public:
  static constexpr int kSampleRate = 44100;

  static std::shared_ptr<const platform::AudioClip> clip(SoundCue cue);
  // Playing volume, 0..1.
  static float volume(SoundCue cue);
};

}  // namespace game
