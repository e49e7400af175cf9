#include "scenes/SceneRegistry.hpp"

#include "platform/Engine.hpp"
#include "scenes/GameScene.hpp"

namespace scenes {

void SceneRegistry::registerAll(platform::Engine& engine) {
  auto& sm = engine.scenes();
  // Pages still to come are empty for now.
  for (int index : {kStartMenu, kUpgrades, kThemes, kCredits})
    sm.registerScene(index, [](platform::Engine&) {});
  sm.registerScene(kGame, &GameScene::build);
}

}  // namespace scenes
