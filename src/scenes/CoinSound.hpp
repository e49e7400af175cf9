#pragma once

#include <memory>

#include "platform/audio/AudioClip.hpp"

namespace scenes {

// The coin pickup: two short rising blips, about 120 ms.
class CoinSound {
 public:
  // Built once per process and shared; safe to call from scene builders.
  static std::shared_ptr<platform::AudioClip> clip();
};

}  // namespace scenes
