#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Decoded sound: mono 16-bit samples at a sample rate in hertz. Shared by
// every source that plays it.
//
// The limits below are the clip's own: the audio service refuses a play that
// would break them, so a burst of hundreds of requests costs a few voices.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<std::int16_t> samples;
  // Seconds that must pass between two starts of this clip; 0 = no limit.
  float minInterval = 0.0f;
  // Voices of this clip that may sound at once; 0 = no limit.
  int maxVoices = 0;
  // A clip that is not essential (launch, hit) may only use part of the
  // mix's headroom, so the run's end or a purchase always finds room.
  bool essential = false;

  // Seconds of sound.
  double seconds() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
  // Largest sample as a fraction of full scale, 0..1.
  float peak() const;
};

}  // namespace platform
