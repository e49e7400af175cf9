#include "scenes/SceneRegistry.hpp"

#include "display/ReferenceCanvas.hpp"
#include "menus/MenuFocus.hpp"
#include "platform/core/Engine.hpp"
#include "profile/Settings.hpp"
#include "scenes/CreditsScene.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/SettingsScene.hpp"
#include "scenes/StartMenuScene.hpp"
#include "scenes/ThemeScene.hpp"
#include "scenes/UpgradeScene.hpp"

namespace scenes {

namespace {

// Every page can be walked with keys and a pad; in the game scene only while
// time stands, since in play the arrows aim.
platform::SceneManager::Builder withFocus(void (*build)(platform::Engine&), bool game = false) {
  return [build, game](platform::Engine& e) {
    // The player's sound volume holds on every page.
    e.audio().setVolume(game::Settings::Load().soundVolume);
    build(e);
    e.createObject("menuFocus").addComponent<game::MenuFocus>().onlyWhileTimeStands = game;
  };
}

}  // namespace

void SceneRegistry::registerAll(platform::Engine& engine) {
  // Every scene is laid out on the reference canvas.
  engine.setCanvasSize(game::ReferenceCanvas::kSize);
  auto& sm = engine.scenes();
  sm.registerScene(kStartMenu, withFocus(&StartMenuScene::build));
  sm.registerScene(kGame, withFocus(&GameScene::build, true));
  sm.registerScene(kUpgrades, withFocus(&UpgradeScene::build));
  sm.registerScene(kThemes, withFocus(&ThemeScene::build));
  sm.registerScene(kCredits, withFocus(&CreditsScene::build));
  sm.registerScene(kSettings, withFocus(&SettingsScene::build));
}

}  // namespace scenes
