#include "platform/core/RoutineScheduler.hpp"

#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"

namespace platform {

void RoutineScheduler::start(Routine routine, Component& owner) {
  Entry e{std::move(routine), owner.gameObject().handle(), &owner.gameObject(), 0.0,
          time_.frameCount()};
  if (!e.routine) return;
  if (resume(e)) entries_.push_back(std::move(e));
}

bool RoutineScheduler::resume(Entry& e) {
  const Routine::Handle h = e.routine.handle();
  h.promise().waitSeconds = -1.0f;
  h.resume();
  if (h.done()) {
    e.routine.reset();
    return false;
  }
  const float wait = h.promise().waitSeconds;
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
    if (!e.routine) continue;
    if (!e.owner) {
      e.routine.reset();
      continue;
    }
    // Tolerance: a wait of exactly n frames must end on the n-th frame even
    // though the clock is a sum of rounded frame times.
    if (e.startedFrame >= frame || now + 1e-6 < e.wakeAt) continue;
    // Resumed out of the vector, which may grow (and move) meanwhile; the
    // index stays valid. A finished routine comes back empty.
    Entry current = std::move(e);
    resume(current);
    entries_[i] = std::move(current);
  }
  removeFinished();
}

void RoutineScheduler::endRoutinesOf(const GameObject& object) {
  for (Entry& e : entries_)
    if (e.ownerRaw == &object) e.routine.reset();
  removeFinished();
}

void RoutineScheduler::clear() { entries_.clear(); }

void RoutineScheduler::removeFinished() {
  std::erase_if(entries_, [](const Entry& e) { return !e.routine; });
}

}  // namespace platform
