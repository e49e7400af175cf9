#include "run/ReviveScreen.hpp"

#include <string>

#include "platform/Engine.hpp"
#include "platform/EventSystem.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "shapes/Shape.hpp"
#include "shooting/Target.hpp"
#include "shooting/TargetLeft.hpp"
#include "shooting/TargetRight.hpp"
#include "state/GameState.hpp"

namespace game {

void ReviveScreen::update() {
  const platform::Input& input = engine().input();
  if (input.touchCount() < 1) return;
  const platform::Touch& touch = input.touch(0);
  if (touch.phase != platform::TouchPhase::Began) return;
  if (IsPointerOverGameObject(touch.fingerId)) {
    platform::Log::info("Hit UI, Ignore Touch");
    return;
  }
  platform::Log::info("Handle Touch");
  gameObject().setActive(false);
  if (gameOverPanel) gameOverPanel->setActive(true);
}

bool ReviveScreen::IsPointerOverGameObject(int fingerId) const {
  const platform::EventSystem& events = engine().eventSystem();
  return events.pointerOverWidget(fingerId) && events.selectedWidget() != nullptr;
}

void ReviveScreen::revive() {
  engine().time().setTimeScale(1.0f);
  for (const char* tag : kTags) {
    myObjects.clear();
    engine().forEachObject([&](platform::GameObject& o) {
      if (o.activeInHierarchy() && !o.destroyPending() && o.tag() == tag) myObjects.push_back(&o);
    });
    const std::string t = tag;
    for (platform::GameObject* o : myObjects) {
      const platform::Vec3 p = o->position();
      if (p.y > kClearBelowY) continue;
      const Shape* shape = o->getComponent<Shape>();
      platform::GameObject* effect = nullptr;
      if (shape && t == "Large")
        effect = shape->largeExplosion;
      else if (shape && (t == "shape" || t == "circle" || t == "money"))
        effect = shape->explosion;
      if (effect) engine().instantiate(*effect).setPosition({p.x, p.y, kExplosionZ});
      engine().destroy(*o);
    }
  }
  myObjects.clear();
  setShooters(true);
  child = canvas ? canvas->find("Game") : nullptr;
  if (child) child->setActive(true);
  gameState().Shape.moveDownEndGame = true;
  gameObject().setActive(false);
}

void ReviveScreen::setShooters(bool on) {
  if (!camera) return;
  if (auto* t = camera->getComponent<Target>()) t->setEnabled(on);
  if (auto* t = camera->getComponent<TargetRight>()) t->setEnabled(on);
  if (auto* t = camera->getComponent<TargetLeft>()) t->setEnabled(on);
}

}  // namespace game
