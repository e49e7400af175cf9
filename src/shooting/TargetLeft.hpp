#pragma once

#include "shooting/SideShooter.hpp"

namespace game {

// The left side shooter: turns its shots 2.25 degrees counter-clockwise and
// fires from the left stock (ball type 2).
class TargetLeft : public SideShooter {
 public:
  std::unique_ptr<platform::Component> clone() const override {
    return std::make_unique<TargetLeft>(*this);
  }

 protected:
  SideShooterTraits traits() const override;
};

}  // namespace game
