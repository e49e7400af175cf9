#pragma once

namespace platform::sdl {

// Sends the process's stderr to /dev/null while it lives. Some system
// libraries under SDL (ALSA probing for a sound card that is not there) write
// a screen of their own errors; the game reports the outcome in one line
// instead. Main thread only, and only around a short call: anything written
// to stderr meanwhile is lost.
class StderrSilencer {
 public:
  StderrSilencer();
  ~StderrSilencer();
  StderrSilencer(const StderrSilencer&) = delete;
  StderrSilencer& operator=(const StderrSilencer&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace platform::sdl
