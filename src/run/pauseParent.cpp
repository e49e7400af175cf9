#include "run/pauseParent.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "shooting/Target.hpp"

namespace game {

void pauseParent::pause() {
  platform::Log::debug("pause");
  child = gameObject().find("PauseMenu");
  if (child) child->setActive(true);
  engine().time().setTimeScale(0.0f);
  // The side shooters stay on: with time stopped they cannot fire anyway.
  if (camera)
    if (auto* target = camera->getComponent<Target>()) target->setEnabled(false);
}

}  // namespace game
