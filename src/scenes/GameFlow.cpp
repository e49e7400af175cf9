#include "scenes/GameFlow.hpp"

#include "ads/ReviveButton.hpp"
#include "ads/googleads.hpp"
#include "menus/SceneTransition.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "profile/Player.hpp"
#include "run/GameManager.hpp"
#include "run/ReviveScreen.hpp"
#include "scenes/GameHud.hpp"
#include "scenes/Palette.hpp"
#include "scenes/RunPanels.hpp"

namespace scenes {

using platform::Engine;
using platform::GameObject;

game::Player& GameFlow::profile(Engine& e) {
  // The profile loads in its creation step: the shooters' stats and the
  // skins come from it.
  return e.createObject("Player").addComponent<game::Player>();
}

void GameFlow::build(Engine& e, GameObject& camera, game::Player& player) {
  GameObject& nav = e.createObject("SceneTransition");
  auto& transition = nav.addComponent<game::SceneTransition>();

  const GameHud::Parts hud = GameHud::build(e, camera, [&transition] { transition.loadGame(); });
  const RunPanels::Parts panels = RunPanels::build(e, camera, *hud.root, &player);

  GameObject& manager = e.createObject("GameManager");
  auto& gm = manager.addComponent<game::GameManager>();
  gm.player = &player;
  gm.canvas = hud.canvas;
  gm.fadecanvas = hud.fadeCanvas;

  GameObject& ads = e.createObject("googleads");
  auto& ga = ads.addComponent<game::googleads>();
  ga.revive = panels.revivePanel->getComponent<game::ReviveScreen>();
  panels.videoButton->getComponent<platform::Button>()->onClick = [h = ads.handleOf(&ga)] {
    if (game::googleads* a = h.get()) a->Display_Video();
  };
  auto& state = panels.reviveCanvas->addComponent<game::ReviveButton>();
  state.ads = &ga;
  state.button = panels.videoButton;
  state.readyColour = panels.videoButton->getComponent<platform::Image>()->color;
  state.unavailableColour = Palette::kWall;
  state.readyText = Palette::kText;
  state.unavailableText = Palette::kMuted;

  transition.player = &player;
  transition.camera = &camera;
  transition.pauseCanvas = hud.pauseRoot;
  transition.reviveCanvas = panels.reviveCanvas;
  transition.gameOverCanvas = panels.gameOverCanvas;
  transition.canvas = hud.root;
  transition.ga = &ga;
}

}  // namespace scenes
