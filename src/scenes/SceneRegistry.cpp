#include "scenes/SceneRegistry.hpp"

#include <functional>

#include "display/ReferenceCanvas.hpp"
#include "menus/MenuFocus.hpp"
#include "platform/core/Engine.hpp"
#include "profile/SaveSystem.hpp"
#include "scenes/BoardScene.hpp"
#include "scenes/CreditsScene.hpp"
#include "scenes/DevicesScene.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/NameScene.hpp"
#include "scenes/SettingsScene.hpp"
#include "scenes/StartMenuScene.hpp"
#include "scenes/ThemeScene.hpp"
#include "scenes/UpgradeScene.hpp"

namespace scenes {

namespace {

// Every page can be walked with keys and a pad; in the game scene only while
// time stands, since in play the arrows aim.
platform::SceneManager::Builder withFocus(std::function<void(platform::Engine&)> build,
                                          bool game = false) {
  return [build = std::move(build), game](platform::Engine& e) {
    // Whether this copy writes the data folder is settled before the page
    // reads anything; the player's sound volume holds on every page.
    game::SaveSystem::ClaimWriter();
    e.audio().setVolume(game::SaveSystem::settings().soundVolume);
    build(e);
    e.createObject("menuFocus").addComponent<game::MenuFocus>().onlyWhileTimeStands = game;
  };
}

}  // namespace

void SceneRegistry::registerAll(platform::Engine& engine, const game::DailyLinks* links) {
  // Every scene is laid out on the reference canvas.
  engine.setCanvasSize(game::ReferenceCanvas::kSize);
  auto& sm = engine.scenes();
  sm.registerScene(kStartMenu,
                   withFocus([links](platform::Engine& e) { StartMenuScene::build(e, links); }));
  sm.registerScene(kGame, withFocus(&GameScene::build, true));
  sm.registerScene(kUpgrades,
                   withFocus([links](platform::Engine& e) { UpgradeScene::build(e, links); }));
  sm.registerScene(kThemes,
                   withFocus([links](platform::Engine& e) { ThemeScene::build(e, links); }));
  sm.registerScene(kCredits, withFocus(&CreditsScene::build));
  sm.registerScene(kSettings,
                   withFocus([links](platform::Engine& e) { SettingsScene::build(e, links); }));
  sm.registerScene(kBoard,
                   withFocus([links](platform::Engine& e) { BoardScene::build(e, links); }));
  sm.registerScene(kName, withFocus([links](platform::Engine& e) { NameScene::build(e, links); }));
  sm.registerScene(kDevices,
                   withFocus([links](platform::Engine& e) { DevicesScene::build(e, links); }));
}

}  // namespace scenes
