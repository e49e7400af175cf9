#pragma once

#include "platform/core/Component.hpp"

namespace platform {
class Label;
}

namespace game {

// The fast-forward switch of the head-up strip: a press (or the F key) steps
// 1x, 2x, 3x, 1x. At 2x and 3x the front end runs two or three whole frames
// per drawn frame, so every rule and timer behaves as at 1x. While time
// stands (pause, the revive and game-over panels) it is back at 1x and
// cannot be raised.
class FastForward : public platform::ComponentBase<FastForward> {
 public:
  platform::Label* caption = nullptr;  // shows "1x", "2x" or "3x"; not owned

  void update() override;
  // The button's handler: the next speed.
  void cycle();

 private:
  void show();
  int shown_ = 0;
};

}  // namespace game
