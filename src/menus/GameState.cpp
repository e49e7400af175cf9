#include "menus/GameState.hpp"

#include "platform/Engine.hpp"
#include "scenes/SceneRegistry.hpp"

namespace game::menus {

void GameState::start() { startRoutine(scene2()); }

platform::Routine GameState::scene2() {
  co_await platform::wait(kDelaySeconds);
  engine().scenes().load(scenes::kGame);
}

}  // namespace game::menus
