#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.hpp"

namespace platform {

// Sounds made from code at start-up, so the window and the headless runs
// share the very same clip and no asset file is needed. The application gives
// the recipe.
class ClipSynth {
 public:
  static constexpr int kSampleRate = 44100;

  // One tone of a recipe: a soft square wave at hertz for seconds, decaying,
  // with its peak gain (0..1).
  struct Tone {
    double hertz;
    double seconds;
    double gain;
  };

  // The tones one after another, 44.1 kHz mono 16-bit. Every tone starts and
  // ends at silence, so the clip does not click.
  static std::shared_ptr<AudioClip> tones(std::string name, std::initializer_list<Tone> recipe);
};

}  // namespace platform
