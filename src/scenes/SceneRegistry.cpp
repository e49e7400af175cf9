#include "scenes/SceneRegistry.hpp"

#include "platform/Engine.hpp"

namespace scenes {

void SceneRegistry::registerAll(platform::Engine& engine) {
  auto& sm = engine.scenes();
  for (int index : {kStartMenu, kGame, kUpgrades, kThemes, kCredits})
    sm.registerScene(index, [](platform::Engine&) {});
}

}  // namespace scenes
