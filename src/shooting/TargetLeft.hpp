#pragma once

#include "shooting/SideShooter.hpp"

namespace game {

// The left side shooter: turns its shots 2.25 degrees counter-clockwise and
// fires from the left stock (ball type 2).
class TargetLeft : public platform::ComponentBase<TargetLeft, SideShooter> {
 protected:
  SideShooterTraits traits() const override;
};

}  // namespace game
