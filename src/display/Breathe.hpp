#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {
class Widget;
}

namespace game {

// Makes the widget on its object breathe: its size swings by amount (a
// fraction of the size it had at start) once every period seconds of real
// time, so it moves at any time scale. For a call to action such as the play
// disc; it does nothing to a widget's pointer routing beyond its size.
class Breathe : public platform::ComponentBase<Breathe> {
 public:
  float amount = 0.04f;
  float period = 1.8f;  // seconds

  void start() override;
  void update() override;

 private:
  platform::Widget* widget_ = nullptr;  // on the same object: lives as long as this
  platform::Vec2 base_;
  float phase_ = 0.0f;  // seconds into the period
};

}  // namespace game
