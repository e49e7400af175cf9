/*
 * Starts a routine that waits kDelaySeconds and then loads the scene kGame.
 */
#include "menus/GameState.hpp"

#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"

namespace game::menus {

void GameState::start() { startRoutine(scene2()); }

platform::Routine GameState::scene2() {
  co_await platform::wait(kDelaySeconds);
  engine().scenes().load(kGame);
}

}  // namespace game::menus
