#include "run/RetryPress.hpp"

#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"

namespace game {

void RetryPress::update() {
  platform::Engine& e = engine();
  if (!e.input().primaryPressBeganThisFrame()) return;
  const platform::Widget* own = gameObject().getComponent<platform::Widget>();
  // Where the press began: a press on a widget does not move the pointer.
  const platform::Input& in = e.input();
  if (!own || in.touchCount() < 1 || e.eventSystem().widgetAt(in.touch(0).position) != own) return;
  // The best score is kept exactly as the panel keeps it, whichever runs first.
  GameState& g = gameState();
  if (g.GameManager.score > g.SceneTransition.highScore) {
    g.SceneTransition.highScore = g.GameManager.score;
    if (player) {
      player->highscore = g.SceneTransition.highScore;
      SaveSystem::SavePlayer(*player);
    }
  }
  e.scenes().load(menus::kGame);
}

}  // namespace game
