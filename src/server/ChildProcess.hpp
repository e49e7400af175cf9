#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/UniqueFd.hpp"

namespace server {

// A program started with posix_spawn: stdin reading the given bytes (a sealed
// memory file, so nothing is written to disk and the child cannot change
// them), stderr on /dev/null, stdout on a pipe this object reads, no other descriptor of the
// server's, an empty signal mask and default dispositions (whatever the server blocks for its own
// signal handling), its own process group, and a minimal environment (nothing of the server's,
// which may hold a database password). Killed and reaped when it goes, so no child outlives its
// owner's interest in it.
class ChildProcess {
 public:
  struct Limits {
    int cpuSeconds = 0;                   // 0: none. SIGXCPU at the limit, SIGKILL a second later
    unsigned long long addressSpace = 0;  // bytes; 0: none
  };
  // How it ended.
  struct Exit {
    bool timedOut = false;      // the wall time ran out and it was killed
    bool stopped = false;       // the caller's tick asked to stop, and it was killed
    std::optional<int> code;    // exit status, when it exited
    std::optional<int> signal;  // the signal that ended it
    std::string output;         // stdout, up to the cap
    std::int64_t cpuMs = 0;     // CPU it spent, user and system, with its children
  };

  // Starts program with args (argv[0] is the program) and input on its
  // standard input. Throws std::runtime_error with errno's text when it
  // cannot be started.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const Limits& limits, std::string_view input = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  static constexpr std::chrono::seconds kTick{2};  // between calls of wait()'s tick

  // Reads stdout (at most outputCap bytes are kept) until the child ends or
  // wallTime passes; tick is called every kTick and may answer false to
  // stop the child. At either limit the child's whole process group is
  // killed. Call once.
  Exit wait(std::chrono::milliseconds wallTime, std::size_t outputCap,
            const std::function<bool()>& tick);

 private:
  void kill();
  pid_t pid_ = -1;          // also its process group's id
  std::int64_t cpuMs_ = 0;  // once killed and reaped  // -1 once reaped
  platform::UniqueFd output_;
};

}  // namespace server
