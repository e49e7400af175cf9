#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// Scene 4, the credits: who made the game and what it is built on, and the
// way back to the start menu.
class CreditsScene {
 public:
  static void build(platform::Engine& e);
};

}  // namespace scenes
