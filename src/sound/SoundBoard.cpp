/*
 * Plays a cue's clip unless muted; a cue without a clip, or one the audio service turns down,
 * answers false.
 */
#include "sound/SoundBoard.hpp"

#include "platform/core/Engine.hpp"
#include "sound/SoundRecipes.hpp"
#include "state/GameState.hpp"

namespace game {

bool SoundBoard::play(platform::Engine& engine, SoundCue cue) {
  if (gameState().SceneTransition.muted) return false;
  const auto clip = SoundRecipes::clip(cue);
  return clip && engine.audio().play(*clip, SoundRecipes::volume(cue));
}

}  // namespace game
