#pragma once

#include "platform/core/Component.hpp"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace game {

// The one fact that a run is over: its game-over panel shows (the danger line
// reached once the revive was used, or the revive given up). The panel's
// builder puts this component on the panel's canvas, a root of the game
// scene; whatever must know that the run ended (the verifier's verdict, the
// bot, the daily board's hand-over, what a front end adds to the card) asks
// here, never by the panel's name.
class RunEnd : public platform::ComponentBase<RunEnd> {
 public:
  // The game-over panel, a child of this component's object; not owned.
  platform::GameObject* panel = nullptr;

  // True while the game-over panel shows.
  bool over() const;

  // The run end of the scene now loaded; nullptr in a scene without a run.
  static RunEnd* of(platform::Engine& engine);
  // A run is loaded and it is over.
  static bool runOver(platform::Engine& engine);
};

}  // namespace game
