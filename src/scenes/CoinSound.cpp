#include "scenes/CoinSound.hpp"

#include "platform/audio/ClipSynth.hpp"

namespace scenes {

std::shared_ptr<platform::AudioClip> CoinSound::clip() {
  static const std::shared_ptr<platform::AudioClip> coin =
      platform::ClipSynth::tones("coin", {{987.77, 0.045, 0.30},     // B5
                                          {1318.51, 0.075, 0.30}});  // E6
  return coin;
}

}  // namespace scenes
