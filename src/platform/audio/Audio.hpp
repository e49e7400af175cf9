#pragma once

#include <functional>
#include <memory>
#include <vector>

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
//
// It also keeps the mix from clipping: it remembers the voices still sounding
// (by each clip's length, on the frame loop's unscaled clock) and refuses a
// play whose peak, added to theirs, would pass full scale. A clip's own
// limits (minInterval, maxVoices) are enforced here too.
class Audio {
 public:
  // Sum of the voices' peaks (peak x volume) the mix may reach; non-essential
  // clips may fill only kSharedHeadroom of it.
  static constexpr float kHeadroom = 0.98f;
  static constexpr float kSharedHeadroom = 0.5f;

  // The voices' list has room for more than the headroom lets sound at
  // once, so that a play never grows it.
  Audio() { voices_.reserve(kReservedVoices); }

  // Takes ownership; nullptr means silent.
  void setOutput(std::unique_ptr<AudioOutput> output);
  // True when the clip was started; false when paused or a limit refused it.
  bool play(const AudioClip& clip, float volume);
  // The global listener pause: while paused nothing is heard.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // The player's sound volume, 0..1, applied to every clip over its own.
  void setVolume(float volume) { volume_ = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume; }
  float volume() const { return volume_; }

  // The engine advances the clock by each frame's unscaled seconds.
  void advance(double seconds);

  // Called with every clip that starts (after the limits let it through);
  // bots and diagnostics count sounds with it. Empty to stop.
  using PlayObserver = std::function<void(const AudioClip&)>;
  void setPlayObserver(PlayObserver observer) { observer_ = std::move(observer); }

  // Voices still sounding and the sum of their peaks; for tests.
  int activeVoices() const;
  float activeLevel() const;

 private:
  struct Voice {
    const AudioClip* clip;
    double start;
    double end;   // when the sound is over
    double free;  // when the clip may start again (start + minInterval)
    float level;  // peak x volume
  };
  void forgetEnded();

  static constexpr std::size_t kReservedVoices = 64;

  std::unique_ptr<AudioOutput> output_;
  PlayObserver observer_;
  std::vector<Voice> voices_;
  double now_ = 0.0;
  bool paused_ = false;
  float volume_ = 1.0f;
};

}  // namespace platform
