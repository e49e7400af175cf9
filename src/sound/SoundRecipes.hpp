#pragma once

#include <memory>

#include "platform/audio/AudioClip.hpp"
#include "sound/SoundCue.hpp"

namespace game {

// The game's sounds: short clips made from code (44.1 kHz mono 16-bit) by the
// recipes of one table, each with its volume and its limits (cool-down,
// voices at once, whether it may use the whole headroom of the mix). A clip
// is built once per process, at its first use or by buildAll(), and never
// changes; main thread only.
class SoundRecipes {
 public:
  static constexpr int kSampleRate = 44100;

  static std::shared_ptr<const platform::AudioClip> clip(SoundCue cue);
  // Playing volume, 0..1.
  static float volume(SoundCue cue);
  // Builds every clip not yet built (~9 ms in all), so that no play waits for
  // one: the window and the page call it once the first frame is on screen.
  static void buildAll();
};

}  // namespace game
