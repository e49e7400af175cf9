#include "scenes/SceneRegistry.hpp"

#include "platform/Engine.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/ThemeScene.hpp"
#include "scenes/UpgradeScene.hpp"

namespace scenes {

void SceneRegistry::registerAll(platform::Engine& engine) {
  auto& sm = engine.scenes();
  // Pages still to come are empty for now.
  for (int index : {kStartMenu, kCredits}) sm.registerScene(index, [](platform::Engine&) {});
  sm.registerScene(kGame, &GameScene::build);
  sm.registerScene(kUpgrades, &UpgradeScene::build);
  sm.registerScene(kThemes, &ThemeScene::build);
}

}  // namespace scenes
