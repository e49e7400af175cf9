/*
 * Passes the component's cue and its engine to SoundBoard at start.
 */
#include "sound/StartSound.hpp"

#include "sound/SoundBoard.hpp"

namespace game {

void StartSound::start() { SoundBoard::play(engine(), cue); }

}  // namespace game
