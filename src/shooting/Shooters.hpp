#pragma once

namespace platform {
class GameObject;
}

namespace game {

// The three shooters live on one object (the camera). A run's end switches
// them off and a revive on again, always main shooter first, then the right
// and the left side shooter.
class Shooters {
 public:
  static void setEnabled(platform::GameObject& camera, bool on);
};

}  // namespace game
