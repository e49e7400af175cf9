/*
 * Passes a shake request on to the camera's animator.
 */
#include "run/Shake.hpp"

#include "platform/render/Animator.hpp"

namespace game {

void Shake::camShake() {
  if (camAnim) camAnim->setTrigger("shake");
}

}  // namespace game
