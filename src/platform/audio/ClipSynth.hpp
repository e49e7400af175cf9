#pragma once

#include <memory>

#include "platform/audio/AudioClip.hpp"

namespace platform {

// Sounds made from code at start-up, so the window and the headless runs
// share the very same clip and no asset file is needed.
class ClipSynth {
 public:
  static constexpr int kSampleRate = 44100;
  // The coin pickup: two short rising blips, about 120 ms, 44.1 kHz mono 16-bit.
  // Built once per process and shared; safe to call from scene builders.
  static std::shared_ptr<AudioClip> coin();
};

}  // namespace platform
