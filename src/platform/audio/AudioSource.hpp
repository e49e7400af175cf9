#pragma once

#include <memory>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"

namespace platform {

// Plays one clip through the audio service. Silent without an audio device or
// while the global pause (mute) is on.
class AudioSource : public ComponentBase<AudioSource> {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;

  void play();
  // Number of play() calls that reached the audio service; read by tests.
  int playCount() const { return playCount_; }

 private:
  int playCount_ = 0;
};

}  // namespace platform
