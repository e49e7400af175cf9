/*
 * Points the stderr descriptor itself at /dev/null and later restores it from a duplicate, so
 * writes that bypass stdio vanish too.
 */
#include "platform/sdl/StderrSilencer.hpp"

#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform::sdl {

#if defined(__unix__) || defined(__APPLE__)

StderrSilencer::StderrSilencer() {
  // Text still buffered must reach the old target before the descriptor changes.
  std::fflush(stderr);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  saved_ = ::dup(STDERR_FILENO);
  if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
  ::close(null);
}

StderrSilencer::~StderrSilencer() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

#else

StderrSilencer::StderrSilencer() {}
StderrSilencer::~StderrSilencer() {}

#endif

}  // namespace platform::sdl
