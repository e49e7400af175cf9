/*
 * Builds everything around the field that a run needs and connects it: navigation, head-up
 * display, best score, end-of-run panels, run manager, aiming hint and the rewarded video. The
 * order follows the references: the transition exists before the head-up display, whose menu
 * button calls it, and the best score before the panels, which are given it. The transition's own
 * pointers are filled last, when all it refers to has been made. A free revive changes only the
 * panel's text here; the button is wired as for a video.
 */
#include "scenes/GameFlow.hpp"

#include "ads/ReviveButton.hpp"
#include "ads/googleads.hpp"
#include "menus/SceneTransition.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "profile/Player.hpp"
#include "run/AimHint.hpp"
#include "run/GameManager.hpp"
#include "run/HudBest.hpp"
#include "run/ReviveScreen.hpp"
#include "run/RunBest.hpp"
#include "scenes/GameHud.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"
#include "scenes/RunPanels.hpp"
#include "state/GameState.hpp"

namespace scenes {

using platform::Engine;
using platform::GameObject;

namespace {

constexpr const char* kFreeReviveText = "A free revive today: clear the field";

// The first run's aiming hint: a pill above the shooter and a hand at
// the pointer (canvas pixels; the hand's fingertip starts at the centre).
void buildAimHint(Engine& e) {
  // Finger, palm and thumb are three rounded boxes that overlap slightly, in one colour and one
  // order, so that they read as a single hand.
  GameObject& hint = e.createObject("aimHint");
  constexpr int kOrder = 60;
  const platform::Color hand = Palette::kText.withAlpha(0.92f);
  PageChrome::image(e, {.name = "pill",
                        .parent = &hint,
                        .rect = {{270.0f, 300.0f}, {250.0f, 54.0f}},
                        .color = Palette::kCard.withAlpha(0.9f),
                        .radius = 27.0f,
                        .order = kOrder});
  GameObject& words = PageChrome::label(e, {.name = "text",
                                            .parent = &hint,
                                            .rect = {{270.0f, 300.0f}, {240.0f, 40.0f}},
                                            .text = game::AimHint::kMouseWords,
                                            .capHeight = 22.0f,
                                            .color = Palette::kText,
                                            .order = kOrder + 1});
  // The root of the hand: palm and thumb are its children, and AimHint gets only this object, so
  // the parts stay together.
  GameObject& finger = PageChrome::image(e, {.name = "hand",
                                             .parent = &hint,
                                             .rect = {{270.0f, 462.0f}, {16.0f, 40.0f}},
                                             .color = hand,
                                             .radius = 8.0f,
                                             .order = kOrder + 2});
  PageChrome::image(e, {.name = "palm",
                        .parent = &finger,
                        .rect = {{279.0f, 426.0f}, {44.0f, 44.0f}},
                        .color = hand,
                        .radius = 15.0f,
                        .order = kOrder + 2});
  PageChrome::image(e, {.name = "thumb",
                        .parent = &finger,
                        .rect = {{253.0f, 432.0f}, {14.0f, 28.0f}},
                        .color = hand,
                        .radius = 7.0f,
                        .order = kOrder + 2});
  auto& aim = hint.addComponent<game::AimHint>();
  aim.hand = &finger;
  aim.text = words.getComponent<platform::Label>();
}

}  // namespace

game::Player& GameFlow::profile(Engine& e) {
  // The profile loads in its creation step: the shooters' stats and the
  // skins come from it.
  return e.createObject("Player").addComponent<game::Player>();
}

// Expects the player from profile() and a camera that already carries the shooters. It reads
// freeRevive once, so that flag has to be set before the scene is built.
void GameFlow::build(Engine& e, GameObject& camera, game::Player& player, bool leftHanded) {
  PageChrome::saveMarker(e);
  GameObject& nav = e.createObject("SceneTransition");
  auto& transition = nav.addComponent<game::SceneTransition>();

  const GameHud::Parts hud =
      GameHud::build(e, camera, leftHanded, [&transition] { transition.loadGame(); });
  // The best score as the run began: the head-up display, the game-over
  // panel and the sounds tell a new best from it.
  GameObject& record = e.createObject("RunBest");
  // DailyPanel finds this object by its name, "RunBest", and sets the day's best as its reference,
  // so the name is part of the wiring.
  auto& best = record.addComponent<game::RunBest>();
  // "best" is the label that GameHud puts in the strip. If it is missing, only the change of
  // colour is lost, since the panels get the best score separately.
  if (GameObject* label = hud.canvas->find("best")) {
    auto& shown = label->addComponent<game::HudBest>();
    shown.best = &best;
    shown.normal = Palette::kText;
    shown.beaten = Palette::kGold;
  }
  const RunPanels::Parts panels = RunPanels::build(e, camera, *hud.root, &player, &best);

  GameObject& manager = e.createObject("GameManager");
  auto& gm = manager.addComponent<game::GameManager>();
  gm.player = &player;
  // This is the strip, "Canvas/Game", while the transition below gets hud.root, the whole
  // "Canvas". Both fields are called canvas, so they are easily mixed up.
  gm.canvas = hud.canvas;
  gm.fadecanvas = hud.fadeCanvas;

  buildAimHint(e);

  GameObject& ads = e.createObject("googleads");
  auto& ga = ads.addComponent<game::googleads>();
  ga.revive = panels.revivePanel->getComponent<game::ReviveScreen>();
  // The click goes through a handle and not a reference, so a press after the ads component has
  // gone finds null and does nothing.
  panels.videoButton->getComponent<platform::Button>()->onClick = [h = ads.handleOf(&ga)] {
    if (game::googleads* a = h.get()) a->pressRevive();
  };
  // A daily run's revive is free, the same for every player: no video.
  if (game::gameState().GameManager.freeRevive)
    if (GameObject* text = panels.revivePanel->find("text"))
      if (auto* label = text->getComponent<platform::Label>()) label->text = kFreeReviveText;
  auto& state = panels.reviveCanvas->addComponent<game::ReviveButton>();
  state.ads = &ga;
  state.button = panels.videoButton;
  // Read from the button as it was built, so a new colour in RunPanels carries over. It has to be
  // taken before anything recolours the button, or the wrong colour would be kept as the ready
  // one.
  state.readyColour = panels.videoButton->getComponent<platform::Image>()->color;
  state.unavailableColour = Palette::kWall;
  state.readyText = Palette::kText;
  state.unavailableText = Palette::kMuted;

  // These could not be set when the transition was created, as the canvases and the ads component
  // did not exist yet.
  transition.player = &player;
  transition.camera = &camera;
  transition.pauseCanvas = hud.pauseRoot;
  transition.reviveCanvas = panels.reviveCanvas;
  transition.gameOverCanvas = panels.gameOverCanvas;
  transition.canvas = hud.root;
  transition.ga = &ga;
}

}  // namespace scenes
