#pragma once

#include "platform/core/Component.hpp"
#include "sound/SoundCue.hpp"

namespace game {

// Plays its cue once, when its object starts: put on an effect template (an
// explosion), every copy sounds as it appears.
class StartSound : public platform::ComponentBase<StartSound> {
 public:
  SoundCue cue = SoundCue::Break;

  void start() override;
};

}  // namespace game
