#pragma once

#include <cstdint>

namespace platform::sdl {

// Real time between frames from SDL's performance counter. Main thread only.
class SdlFrameClock {
 public:
  SdlFrameClock();
  // Seconds since the previous call (1/60 on the first). Always positive: a
  // counter that did not advance (coarse timers, virtual machines) counts as
  // one tick, so the game never sees a zero or negative frame.
  double tick();
  // Seconds since the previous tick, without ending the interval.
  double peek() const;

 private:
  std::uint64_t frequency_;
  std::uint64_t last_ = 0;
};

}  // namespace platform::sdl
