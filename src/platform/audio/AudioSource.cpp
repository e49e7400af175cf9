#include "platform/AudioSource.hpp"

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"

namespace platform {

void AudioSource::play() {
  ++playCount_;
  if (clip && gameObject().engine()) engine().audio().play(*clip, volume);
}

}  // namespace platform
