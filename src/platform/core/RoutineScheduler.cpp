#include "platform/core/RoutineScheduler.hpp"

#include <algorithm>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"

namespace platform {

void RoutineScheduler::start(Routine routine, Component& owner) {
  Entry e{routine.release(), owner.gameObject().handle(), &owner.gameObject(), 0.0,
          time_.frameCount()};
  if (!e.handle) return;
  if (resume(e)) entries_.push_back(e);
}

bool RoutineScheduler::resume(Entry& e) {
  e.handle.promise().waitSeconds = -1.0f;
  e.handle.resume();
  if (e.handle.done()) {
    e.handle.destroy();
    e.handle = {};
    return false;
  }
  const float wait = e.handle.promise().waitSeconds;
  e.wakeAt = time_.preciseTime() + (wait > 0.0f ? wait : 0.0f);
  e.startedFrame = time_.frameCount();
  return true;
}

void RoutineScheduler::resumeDue() {
  const double now = time_.preciseTime();
  const long frame = time_.frameCount();
  // New entries may be appended while we resume: walk by index, only the
  // routines that were here when the pass began.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (!e.handle) continue;
    if (!e.owner) {
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    // Tolerance: a wait of exactly n frames must end on the n-th frame even
    // though the clock is a sum of rounded frame times.
    if (e.startedFrame >= frame || now + 1e-6 < e.wakeAt) continue;
    Entry copy = e;
    const bool alive = resume(copy);
    entries_[i] = copy;  // index still valid, the vector may have grown
    if (!alive) entries_[i].handle = {};
  }
  removeFinished();
}

void RoutineScheduler::endRoutinesOf(const GameObject& object) {
  for (Entry& e : entries_)
    if (e.handle && e.ownerRaw == &object) {
      e.handle.destroy();
      e.handle = {};
    }
  removeFinished();
}

void RoutineScheduler::clear() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
  entries_.clear();
}

void RoutineScheduler::removeFinished() {
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
      entries_.end());
}

}  // namespace platform
