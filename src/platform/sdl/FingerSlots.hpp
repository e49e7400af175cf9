#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::sdl {

// Gives SDL's finger ids (large, arbitrary 64-bit numbers) the small ids the
// game sees: the lowest free number from 0, reused once the finger lifts, as
// phones number their touches.
class FingerSlots {
 public:
  // The slot of a finger going down (a finger already down keeps its slot).
  int press(std::int64_t sdlFinger);
  // The slot of a finger that is down, or -1.
  int find(std::int64_t sdlFinger) const;
  // Frees the finger's slot and answers it, or -1 when it was not down.
  int release(std::int64_t sdlFinger);
  // Frees every slot (all touches were cancelled).
  void clear() { slots_.clear(); }

 private:
  std::vector<std::optional<std::int64_t>> slots_;  // index: our id; value: SDL id
};

}  // namespace platform::sdl
