/*
 * Starts a routine that waits, then finds the cover under fadecanvas and deactivates it; if either
 * is absent nothing happens.
 */
#include "menus/Credits.hpp"

#include "platform/core/GameObject.hpp"

namespace game {

void Credits::start() { startRoutine(turnOffCanvas(kFadeSeconds)); }

platform::Routine Credits::turnOffCanvas(float seconds) {
  co_await platform::wait(seconds);
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(false);
}

}  // namespace game
