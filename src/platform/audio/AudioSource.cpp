/*
 * Forwards the clip to the engine's audio service, checking first because engine() asserts a
 * scene.
 */
#include "platform/audio/AudioSource.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

namespace platform {

void AudioSource::play() {
  ++playCount_;
  if (clip && gameObject().engine()) engine().audio().play(*clip, volume);
}

}  // namespace platform
