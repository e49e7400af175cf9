/*
 * Decides whether a requested clip may sound and lists each accepted voice to judge the next
 * request. Voices age by the clock that advance() moves, not by the output. The limits therefore
 * hold the same when no output is set.
 */
#include "platform/audio/Audio.hpp"

#include <algorithm>

namespace platform {

void Audio::setOutput(std::unique_ptr<AudioOutput> output) {
  output_ = std::move(output);
  if (output_) output_->setPaused(paused_);
}

void Audio::advance(double seconds) {
  if (seconds > 0.0) now_ += seconds;
  forgetEnded();
}

// A voice can outlast its sound: a 0.1 s clip with a minInterval of 0.5 s stays listed for 0.5 s,
// so play() can refuse a restart.
void Audio::forgetEnded() {
  std::erase_if(voices_, [this](const Voice& v) { return v.end <= now_ && v.free <= now_; });
}

bool Audio::play(const AudioClip& clip, float volume) {
  if (paused_) return false;
  volume = std::clamp(volume, 0.0f, 1.0f);
  forgetEnded();
  int sameClip = 0;
  float level = 0.0f;
  for (const Voice& v : voices_) {
    if (v.clip == &clip) {
      if (v.free > now_) return false;
      if (v.end > now_) ++sameClip;
    }
    if (v.end > now_) level += v.level;
  }
  if (clip.maxVoices > 0 && sameClip >= clip.maxVoices) return false;
  const float own = clip.peak() * volume;
  const float room = clip.essential ? kHeadroom : kSharedHeadroom;
  // With 0.3 already sounding, another 0.3 makes 0.6 and is refused above 0.5, unless the clip is
  // essential. The player's volume is not counted.
  if (level + own > room) return false;
  voices_.push_back({&clip, now_, now_ + clip.seconds(), now_ + clip.minInterval, own});
  if (output_) output_->play(clip, volume * volume_);
  if (observer_) observer_(clip);
  return true;
}

int Audio::activeVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [this](const Voice& v) { return v.end > now_; }));
}

float Audio::activeLevel() const {
  float level = 0.0f;
  for (const Voice& v : voices_)
    if (v.end > now_) level += v.level;
  return level;
}

void Audio::setPaused(bool paused) {
  paused_ = paused;
  if (output_) output_->setPaused(paused);
}

}  // namespace platform
