#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Decoded sound: mono 16-bit samples at a sample rate in hertz. Shared by
// every source that plays it.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<std::int16_t> samples;
};

}  // namespace platform
