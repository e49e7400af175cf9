#pragma once

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace scenes {

// The game scene's run flow around the field: the profile, the run manager
// with its head-up display and fade-in, the pause menu, the end-of-run
// panels, the rewarded video and the scene navigation, wired together.
class GameFlow {
 public:
  // camera: the object carrying the three shooters.
  static void build(platform::Engine& e, platform::GameObject& camera);
};

}  // namespace scenes
