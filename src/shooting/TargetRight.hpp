#pragma once

#include "shooting/SideShooter.hpp"

namespace game {

// The right side shooter: turns its shots 2.25 degrees clockwise and fires
// from the right stock (ball type 1).
class TargetRight : public platform::ComponentBase<TargetRight, SideShooter> {
 protected:
  SideShooterTraits traits() const override;
};

}  // namespace game
