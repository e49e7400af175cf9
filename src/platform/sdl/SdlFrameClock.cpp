/*
 * Measures seconds between ticks with SDL's performance counter. last_ holds the counter at the
 * previous tick, 0 meaning none yet; tick moves it on, while peek reads the time since then and
 * leaves it alone.
 */
#include "platform/sdl/SdlFrameClock.hpp"

#include <SDL.h>

namespace platform::sdl {

SdlFrameClock::SdlFrameClock() : frequency_(SDL_GetPerformanceFrequency()) {
  if (frequency_ == 0) frequency_ = 1000000;
}

double SdlFrameClock::tick() {
  std::uint64_t now = SDL_GetPerformanceCounter();
  if (last_ == 0) {
    last_ = now;
    // The first tick has nothing to measure from, so it reports one frame at 60 per second.
    return 1.0 / 60.0;
  }
  // A counter that stood still or went back counts as one step, which keeps the result above zero.
  if (now <= last_) now = last_ + 1;
  const double seconds = static_cast<double>(now - last_) / static_cast<double>(frequency_);
  last_ = now;
  return seconds;
}

double SdlFrameClock::peek() const {
  if (last_ == 0) return 0.0;
  const std::uint64_t now = SDL_GetPerformanceCounter();
  return now <= last_ ? 0.0 : static_cast<double>(now - last_) / static_cast<double>(frequency_);
}

}  // namespace platform::sdl
