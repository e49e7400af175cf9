/*
 * Links a component to its owner's engine for late starts and routines; engine() and
 * startRoutine() need an owner in a scene.
 */
#include "platform/core/Component.hpp"

#include <cassert>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

namespace platform {

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // A start skipped while disabled has left the queue, so enabling queues it again.
  if (on && owner_ && owner_->engine() && awoken_ && !started_) owner_->engine()->queueStart(*this);
  onEnabledChanged();
}

Engine& Component::engine() const {
  assert(owner_ && owner_->engine() && "engine(): component of an object outside any scene");
  return *owner_->engine();
}

void Component::startRoutine(Routine routine) {
  engine().routines().start(std::move(routine), *this);
}

}  // namespace platform
