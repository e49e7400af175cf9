/*
 * Looks up the three shooter components on the camera object and switches those it finds; a
 * missing one does not stop the others.
 */
#include "shooting/Shooters.hpp"

#include "platform/core/GameObject.hpp"
#include "shooting/Target.hpp"
#include "shooting/TargetLeft.hpp"
#include "shooting/TargetRight.hpp"

namespace game {

void Shooters::setEnabled(platform::GameObject& camera, bool on) {
  if (auto* t = camera.getComponent<Target>()) t->setEnabled(on);
  if (auto* t = camera.getComponent<TargetRight>()) t->setEnabled(on);
  if (auto* t = camera.getComponent<TargetLeft>()) t->setEnabled(on);
}

}  // namespace game
