#pragma once

#include <memory>

#include "platform/audio/AudioClip.hpp"

namespace platform {

// Where sound goes: the SDL mixer in a window, nothing when headless or when
// no audio device could be opened.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const AudioClip& clip, float volume) = 0;
  virtual void setPaused(bool paused) = 0;
};

// The audio service: plays clips and holds the global pause used as mute.
class Audio {
 public:
  // Takes ownership; nullptr means silent.
  void setOutput(std::unique_ptr<AudioOutput> output);
  void play(const AudioClip& clip, float volume);
  // The global listener pause: while paused nothing is heard.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // The player's sound volume, 0..1, applied to every clip over its own.
  void setVolume(float volume) { volume_ = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume; }
  float volume() const { return volume_; }
  // Clips that reached play() while not paused; for tests.
  int playedCount() const { return played_; }

 private:
  std::unique_ptr<AudioOutput> output_;
  bool paused_ = false;
  float volume_ = 1.0f;
  int played_ = 0;
};

}  // namespace platform
