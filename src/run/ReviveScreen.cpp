/*
 * Ends the revive offer in one of two ways. update() turns a tap into giveUp(), which swaps this
 * panel for the game-over panel; revive() restarts time, clears the low objects tag by tag,
 * switches the shooters and the "Game" child back on and hides the panel.
 */
#include "run/ReviveScreen.hpp"

#include <string>

#include "menus/TapRule.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "shapes/Shape.hpp"
#include "shooting/Shooters.hpp"
#include "state/GameState.hpp"

namespace game {

void ReviveScreen::update() {
  if (TapRule::check(engine()) != TapRule::Result::Tap) return;
  giveUp();
}

void ReviveScreen::giveUp() {
  gameObject().setActive(false);
  if (gameOverPanel) gameOverPanel->setActive(true);
}

bool ReviveScreen::IsPointerOverGameObject(int fingerId) const {
  return TapRule::overSelectedWidget(engine(), fingerId);
}

void ReviveScreen::revive() {
  engine().time().setTimeScale(1.0f);
  for (const char* tag : kTags) {
    // Matches are gathered first and destroyed afterwards, so the engine's object list is not
    // changed while it is being walked.
    myObjects.clear();
    engine().forEachObject([&](platform::GameObject& o) {
      if (o.activeInHierarchy() && !o.destroyPending() && o.tag() == tag) myObjects.push_back(&o);
    });
    const std::string t = tag;
    for (platform::GameObject* o : myObjects) {
      const platform::Vec3 p = o->position();
      // An object at y 4.0 is cleared, one at 4.1 stays.
      if (p.y > kClearBelowY) continue;
      const Shape* shape = o->getComponent<Shape>();
      platform::GameObject* effect = nullptr;
      // The remaining tags, such as "freeze" and "speed", go without an effect.
      if (shape && t == "Large")
        effect = shape->largeExplosion;
      else if (shape && (t == "shape" || t == "circle" || t == "money"))
        effect = shape->explosion;
      if (effect) engine().instantiate(*effect).setPosition({p.x, p.y, kExplosionZ});
      engine().destroy(*o);
    }
  }
  myObjects.clear();
  if (camera) Shooters::setEnabled(*camera, true);
  child = canvas ? canvas->find("Game") : nullptr;
  if (child) child->setActive(true);
  gameState().Shape.moveDownEndGame = true;
  gameObject().setActive(false);
}

}  // namespace game
