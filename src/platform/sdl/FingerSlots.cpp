/*
 * Keeps a table whose index is the small id and whose value is the SDL finger holding it. A press
 * looks for the finger itself, then for an empty entry, and grows the table last.
 */
#include "platform/sdl/FingerSlots.hpp"

namespace platform::sdl {

int FingerSlots::find(std::int64_t sdlFinger) const {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i] == sdlFinger) return static_cast<int>(i);
  return -1;
}

int FingerSlots::press(std::int64_t sdlFinger) {
  if (const int known = find(sdlFinger); known >= 0) return known;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i]) {
      slots_[i] = sdlFinger;
      return static_cast<int>(i);
    }
  slots_.push_back(sdlFinger);
  return static_cast<int>(slots_.size() - 1);
}

int FingerSlots::release(std::int64_t sdlFinger) {
  const int slot = find(sdlFinger);
  // The entry is emptied, not erased, because erasing would renumber the fingers still down behind
  // it.
  if (slot >= 0) slots_[slot].reset();
  return slot;
}

}  // namespace platform::sdl
