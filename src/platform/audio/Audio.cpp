#include "platform/audio/Audio.hpp"

namespace platform {

void Audio::setOutput(std::unique_ptr<AudioOutput> output) {
  output_ = std::move(output);
  if (output_) output_->setPaused(paused_);
}

void Audio::play(const AudioClip& clip, float volume) {
  if (paused_) return;
  ++played_;
  if (output_) output_->play(clip, volume * volume_);
}

void Audio::setPaused(bool paused) {
  paused_ = paused;
  if (output_) output_->setPaused(paused);
}

}  // namespace platform
