/*
 * Stamps a line with UTC time to the millisecond and writes and flushes it under a mutex, so lines
 * from several threads don't mix.
 */
#include "server/ServerLog.hpp"

#include <chrono>
#include <ctime>

namespace server {

void ServerLog::line(std::string_view text) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  std::lock_guard lock(mutex_);
  // The precision bounds the read, as a string_view needn't end in a zero byte.
  std::fprintf(out_, "%s.%03dZ %.*s\n", stamp, static_cast<int>(millis),
               static_cast<int>(text.size()), text.data());
  std::fflush(out_);
}

}  // namespace server
