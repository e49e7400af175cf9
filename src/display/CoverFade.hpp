#pragma once

#include "platform/core/Component.hpp"

namespace game {

// Fades the page cover (the Image on its object) out over `seconds` of game
// time from the frame it shows, instead of holding it opaque until whoever
// shows it takes it away. Each time the cover is shown again it starts over.
class CoverFade : public platform::ComponentBase<CoverFade> {
 public:
  float seconds = 0.5f;

  void update() override;

 private:
  float elapsed_ = 0.0f;
  long lastFrame_ = -2;  // the last frame this ran; a gap means the cover was hidden
};

}  // namespace game
