#pragma once

#include "sound/SoundCue.hpp"

namespace platform {
class Engine;
}

namespace game {

// Plays the game's sound effects through the engine's audio service, which
// applies each clip's limits and keeps the mix below full scale. Nothing
// plays while the mute switch (SceneTransition.muted) is on.
class SoundBoard {
 public:
  // True when the sound started.
  static bool play(platform::Engine& engine, SoundCue cue);
};

}  // namespace game
