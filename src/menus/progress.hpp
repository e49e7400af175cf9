#pragma once

#include "platform/core/Component.hpp"

namespace platform {
class GameObject;
class Slider;
}  // namespace platform

namespace game {

// A gauge of the best score against a threshold: a slider, a text "shown/health"
// (both abbreviated from 1000 on) and a button that is switched on once the
// threshold is reached. Computed once, at start; it does not follow the high
// score while it shows.
class progress : public platform::ComponentBase<progress> {
 public:
  // Scene content (not owned).
  platform::GameObject* Ball = nullptr;  // carries the Button switched on at the threshold
  platform::Slider* Slider = nullptr;    // given highScore / health, unclamped
  platform::GameObject* Text = nullptr;  // carries the gauge's screen Label
  // The threshold score; must be above 0.
  float health = 1.0f;

  void start() override;
};

}  // namespace game
