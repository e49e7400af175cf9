#include "scenes/SceneRegistry.hpp"

#include "platform/core/Engine.hpp"
#include "scenes/CreditsScene.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/StartMenuScene.hpp"
#include "scenes/ThemeScene.hpp"
#include "scenes/UpgradeScene.hpp"

namespace scenes {

void SceneRegistry::registerAll(platform::Engine& engine) {
  auto& sm = engine.scenes();
  sm.registerScene(kStartMenu, &StartMenuScene::build);
  sm.registerScene(kGame, &GameScene::build);
  sm.registerScene(kUpgrades, &UpgradeScene::build);
  sm.registerScene(kThemes, &ThemeScene::build);
  sm.registerScene(kCredits, &CreditsScene::build);
}

}  // namespace scenes
