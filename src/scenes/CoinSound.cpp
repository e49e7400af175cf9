#include "scenes/CoinSound.hpp"

#include "platform/audio/ClipSynth.hpp"

namespace scenes {

std::shared_ptr<platform::AudioClip> CoinSound::clip() {
  static const std::shared_ptr<platform::AudioClip> coin = [] {
    auto clip = platform::ClipSynth::tones("coin", {{987.77, 0.045, 0.30},     // B5
                                                    {1318.51, 0.075, 0.30}});  // E6
    // A coin is a reward: it may use the whole headroom of the mix, so a
    // storm of hits never swallows it.
    clip->essential = true;
    return clip;
  }();
  return coin;
}

}  // namespace scenes
