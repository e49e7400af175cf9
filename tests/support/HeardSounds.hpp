#pragma once

#include <string>
#include <vector>

#include "platform/audio/Audio.hpp"

namespace testing_support {

// An audio device that writes down the name of every clip that reaches it.
class HeardSounds : public platform::AudioOutput {
 public:
  explicit HeardSounds(std::vector<std::string>& names) : names_(names) {}
  void play(const platform::AudioClip& clip, float) override { names_.push_back(clip.name); }
  void setPaused(bool) override {}

 private:
  std::vector<std::string>& names_;  // owned by the test
};

}  // namespace testing_support
