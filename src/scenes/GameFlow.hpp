#pragma once

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace game {
class Player;
}

namespace scenes {

// The game scene's run flow around the field: the profile, the run manager
// with its head-up display and fade-in, the pause menu, the end-of-run
// panels, the rewarded video and the scene navigation, wired together.
class GameFlow {
 public:
  // The profile, created before every other object of the scene: creation
  // steps run in creation order, and the main shooter picks the saved skin
  // in its own, so the save file must be loaded by then.
  static game::Player& profile(platform::Engine& e);
  // camera: the object carrying the three shooters; player: from profile().
  // leftHanded: the head-up buttons on the left (the player's setting).
  static void build(platform::Engine& e, platform::GameObject& camera, game::Player& player,
                    bool leftHanded);
};

}  // namespace scenes
