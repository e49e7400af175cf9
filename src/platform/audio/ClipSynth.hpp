#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"

namespace platform {

// Sounds made from code, so the window and the headless runs share the very
// same clip and no asset file is needed. The application gives the recipe: a
// ClipSynth mixes tones and noise into a buffer of doubles (full scale = 1.0,
// times in seconds from the clip's start, 44.1 kHz mono) and turns it into
// 16-bit samples. The same recipe always gives the same bytes.
class ClipSynth {
 public:
  static constexpr int kSampleRate = 44100;

  enum class Wave {
    Sine,
    Soft,      // the first odd harmonics of a square: bright, no aliasing
    Triangle,  // the same harmonics, falling faster: mellow
  };

  // A tone gliding from f0 to f1 hertz over its length, decaying by `decay`
  // per second, with a 2 ms attack and a 6 ms release; mixed over what is there.
  void tone(double at, double seconds, double f0, double f1, double gain, double decay,
            Wave w = Wave::Sine);
  // Filtered noise: `colour` 0..1 is the one-pole low-pass coefficient (low
  // is dark). The seed makes every build of a clip the same.
  void noise(double at, double seconds, double gain, double decay, double colour,
             std::uint32_t seed = 1);

  // One blip of a sequence: a soft square (unscaled) at hertz for seconds,
  // decaying 18 per second, with its peak gain (0..1).
  struct Tone {
    double hertz;
    double seconds;
    double gain;
  };
  // Appends the blip after the end of the buffer; 2 ms ramps at both ends
  // keep it at silence there, so blips in a row do not click where they meet.
  void blip(const Tone& t);

  // The buffer scaled so that its loudest sample sits at `peak` of full scale.
  std::vector<std::int16_t> normalized(double peak) const;
  // The buffer as mixed, clipped to full scale.
  std::vector<std::int16_t> clipped() const;

  // The blips one after another, as mixed. Every blip starts and ends at
  // silence, so the clip does not click.
  static std::shared_ptr<AudioClip> tones(std::string name, std::initializer_list<Tone> recipe);

 private:
  void grow(int n);
  std::vector<double> buf_;
};

}  // namespace platform
