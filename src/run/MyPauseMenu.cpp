#include "run/MyPauseMenu.hpp"

#include "platform/Engine.hpp"
#include "platform/EventSystem.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "shooting/Target.hpp"

namespace game {

void MyPauseMenu::update() {
  const platform::Input& input = engine().input();
  if (input.touchCount() < 1) return;
  const platform::Touch& touch = input.touch(0);
  if (touch.phase != platform::TouchPhase::Began) return;
  if (IsPointerOverGameObject(touch.fingerId)) {
    platform::Log::info("Hit UI, Ignore Touch");
    return;
  }
  platform::Log::info("Handle Touch");
  resume();
}

void MyPauseMenu::resume() {
  engine().time().setTimeScale(1.0f);
  if (camera)
    if (auto* target = camera->getComponent<Target>()) target->setEnabled(true);
  gameObject().setActive(false);
}

bool MyPauseMenu::IsPointerOverGameObject(int fingerId) const {
  const platform::EventSystem& events = engine().eventSystem();
  return events.pointerOverWidget(fingerId) && events.selectedWidget() != nullptr;
}

}  // namespace game
