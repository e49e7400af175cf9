#pragma once

#include <vector>

#include "platform/core/Handle.hpp"
#include "platform/core/Routine.hpp"

namespace platform {

class Component;
class GameObject;
class Time;

// Runs the timed routines of the current scene. Each routine belongs to the
// object of the component that started it and ends with it.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler() { clear(); }
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait and keeps it if it waits.
  void start(Routine routine, Component& owner);
  // Resumes every routine whose wait is over. Routines started while this
  // runs have already made their first step and wait at least a frame.
  void resumeDue();
  // Ends every routine of the given object (about to be destroyed).
  void endRoutinesOf(const GameObject& object);
  // Ends every routine (scene load, shutdown).
  void clear();
  std::size_t size() const { return entries_.size(); }
  // Room for count routines at once without growing the list.
  void reserve(std::size_t count) { entries_.reserve(count); }

 private:
  struct Entry {
    Routine routine;  // empty once finished or ended
    Handle<GameObject> owner;
    const GameObject* ownerRaw;
    double wakeAt;
    long startedFrame;
  };
  // Answers false when the routine has finished (and was ended).
  bool resume(Entry& e);
  void removeFinished();

  const Time& time_;
  std::vector<Entry> entries_;
};

}  // namespace platform
