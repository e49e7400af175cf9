#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

namespace platform {
class GameObject;
}

namespace game {

// The credits page: takes the page's cover away 0.5 s after it starts (the
// cover is active as the page loads). Nothing else.
class Credits : public platform::ComponentBase<Credits> {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  platform::GameObject* fadecanvas = nullptr;  // child "panelFadeTransition"; not owned

  void start() override;

 private:
  platform::Routine turnOffCanvas(float seconds);

  platform::GameObject* child = nullptr;  // the last child looked up
};

}  // namespace game
