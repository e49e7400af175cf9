/*
 * Sets up the start menu once, when it starts, and then only answers its widgets. The mute switch
 * lives both in the game-wide record and in the profile: start() copies it from the profile to the
 * record, and the two handlers write both. The page begins under a cover that a routine lifts
 * after a delay, and a pending save notice is moved from the record onto a card.
 */
#include "menus/StartMenu.hpp"

#include <algorithm>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"

namespace game {

namespace {

void setImage(platform::Button* b, bool visible) {
  if (!b) return;
  if (auto* image = b->gameObject().getComponent<platform::Image>()) image->setEnabled(visible);
}

}  // namespace

void StartMenu::start() {
  GameState& g = gameState();
  // Must come before the button is shown, which reads the record. Without a profile the record's
  // own value stands.
  if (player) g.SceneTransition.muted = player->muted;
  platform::Log::debug(g.SceneTransition.muted ? "True" : "False");
  showSoundButton(g.SceneTransition.muted);

  if (game && (child = game->find("highscore")))
    if (auto* label = child->getComponent<platform::Label>())
      label->text = std::to_string(g.SceneTransition.highScore);
  if (game && (child = game->find("moneyScore")))
    if (auto* text = child->getComponent<platform::TextMesh>())
      text->text = std::to_string(g.SceneTransition.money);

  // The routine below waits in game time, so at a scale of 0 the cover would never lift.
  engine().time().setTimeScale(1.0f);

  // The flags a new run starts from, in this order.
  g.PlayerController.firePower = g.PlayerController.firePowerAlgorithm;
  g.BallMovement.multiplier = 1.5f;
  g.Shape.moveDown = true;
  g.DeployShapes.running = true;
  g.Target.isPower = false;
  g.DeployShapes.nLine = 0;

  if (canvas && (child = canvas->find("panelFadeTransition"))) child->setActive(true);
  startRoutine(turnOffCanvas(kFadeSeconds));
  showSaveNotice();
}

void StartMenu::showSaveNotice() {
  // A reference, so clearing it below empties the record itself. With no card the function returns
  // before that, and the notice stays pending.
  std::string& notice = gameState().SaveSystem.notice;
  if (!saveNotice) return;
  saveNotice->setActive(!notice.empty());
  if (notice.empty()) return;
  // The card's title says what the notice is about: a refused replay is no
  // problem of the save.
  if ((child = saveNotice->find("title")))
    if (auto* label = child->getComponent<platform::Label>())
      label->text = notice.rfind(kReplayNotice, 0) == 0 ? "REPLAY PROBLEM" : "SAVE PROBLEM";
  if ((child = saveNotice->find("message")))
    if (auto* label = child->getComponent<platform::Label>()) label->text = notice;
  platform::Log::info("save notice: " + notice);
  notice.clear();  // told once
}

void StartMenu::dismissNotice() {
  if (saveNotice) saveNotice->setActive(false);
}

// The record and the button change even without a profile; only the event and the save need one.
// The profile's switch is set before SavePlayer(), so the new value is what gets saved.
void StartMenu::mute() {
  gameState().SceneTransition.muted = true;
  showSoundButton(true);
  if (!player) return;
  player->muted = true;
  if (events) events->choseSound(true);
  SaveSystem::SavePlayer(*player);
}

void StartMenu::unmute() {
  gameState().SceneTransition.muted = false;
  showSoundButton(false);
  if (!player) return;
  player->muted = false;
  if (events) events->choseSound(false);
  SaveSystem::SavePlayer(*player);
}

// With muted true, the Image of button goes off and that of unmuteButton comes on; with false, the
// reverse.
void StartMenu::showSoundButton(bool muted) {
  // Hide first, so the two never show at once.
  setImage(muted ? button : unmuteButton, false);
  setImage(muted ? unmuteButton : button, true);
}

platform::Routine StartMenu::turnOffCanvas(float seconds) {
  co_await platform::wait(seconds);
  if (canvas && (child = canvas->find("panelFadeTransition"))) child->setActive(false);
}

}  // namespace game
