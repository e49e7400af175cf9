/*
 * Polls for a tap while the menu is up and, on one, undoes the pause: time runs, the camera's
 * Target is enabled and the menu hides.
 */
#include "run/MyPauseMenu.hpp"

#include "menus/TapRule.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "shooting/Target.hpp"

namespace game {

void MyPauseMenu::update() {
  if (TapRule::check(engine()) == TapRule::Result::Tap) resume();
}

void MyPauseMenu::resume() {
  engine().time().setTimeScale(1.0f);
  if (camera)
    if (auto* target = camera->getComponent<Target>()) target->setEnabled(true);
  // The menu hides itself even when camera is unset.
  gameObject().setActive(false);
}

bool MyPauseMenu::IsPointerOverGameObject(int fingerId) const {
  return TapRule::overSelectedWidget(engine(), fingerId);
}

}  // namespace game
