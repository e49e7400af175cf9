/*
 * Runs a program under limits and collects its output. The constructor puts the input in a memory
 * file, opens a pipe, spawns the child and then applies its limits; wait() reads the pipe until it
 * closes, and after that polls for the exit status. pid_ ties the parts together: it is
 * non-negative while there is a child to kill or reap and -1 afterwards, so kill() can be called
 * from the constructor's error path, from wait() and from the destructor without signalling a
 * process twice.
 */
#include "server/ChildProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace server {

namespace {

// posix_spawn's settings, released however the start goes.
struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
};

// prlimit acts on another process, which lets the parent limit a child that is already started.
void limit(pid_t pid, int resource, rlim_t soft, rlim_t hard) {
  const rlimit value{soft, hard};
  if (::prlimit(pid, static_cast<__rlimit_resource>(resource), &value, nullptr) != 0)
    throw std::runtime_error(std::string("prlimit: ") + std::strerror(errno));
}

// A sealed, close-on-exec memory file holding bytes, read from its start.
platform::UniqueFd memoryFile(std::string_view bytes) {
  platform::UniqueFd fd(::memfd_create("shapefall-input", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd.valid()) throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
  // write may accept fewer bytes than offered, so each round continues at done. Empty input skips
  // the loop and leaves an empty file, which the child reads as immediate end of file.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(std::string("write input: ") + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
  ::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  // Writing left the offset at the end, and a duplicated descriptor shares its offset: without the
  // rewind the child would find nothing to read.
  if (::lseek(fd.get(), 0, SEEK_SET) != 0)
    throw std::runtime_error(std::string("lseek input: ") + std::strerror(errno));
  return fd;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const Limits& limits, std::string_view input) {
  const platform::UniqueFd inputFile = memoryFile(input);
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  output_ = platform::UniqueFd(pipeFds[0]);
  // The parent's copy closes when the constructor returns. If it stayed open, wait() would never
  // see end of file on the pipe.
  platform::UniqueFd writeEnd(pipeFds[1]);

  SpawnSettings s;
  // These copies must come before the closefrom action below, which closes the originals in the
  // child. dup2 also leaves descriptors 0 and 1 without close-on-exec, so they survive the exec.
  posix_spawn_file_actions_adddup2(&s.actions, inputFile.get(), 0);
  posix_spawn_file_actions_adddup2(&s.actions, writeEnd.get(), 1);
  posix_spawn_file_actions_addopen(&s.actions, 2, "/dev/null", O_WRONLY, 0);
  // Nothing else of the server's: Asio's sockets are not close-on-exec, and
  // a child that outlived a killed server would keep its port bound.
  posix_spawn_file_actions_addclosefrom_np(&s.actions, 3);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&s.attributes, &none);
  posix_spawnattr_setsigdefault(&s.attributes, &all);
  // Group 0 means a new group numbered after the child's own pid; kill() relies on that when it
  // signals -pid_.
  posix_spawnattr_setpgroup(&s.attributes, 0);
  posix_spawnattr_setflags(&s.attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  // The pointers refer into args, so its strings must stay unchanged until posix_spawn returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  char path[] = "PATH=/usr/bin:/bin";
  char lang[] = "LANG=C";
  char* envp[] = {path, lang, nullptr};

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, program.c_str(), &s.actions, &s.attributes, argv.data(), envp);
  // posix_spawn returns the error number itself, so the message is made from rc and not from
  // errno.
  if (rc != 0) throw std::runtime_error("posix_spawn " + program + ": " + std::strerror(rc));
  pid_ = pid;
  // glibc's posix_spawn returns once the child has called exec, so the limits
  // land while the program's loader runs, before it can read its input.
  // CPU time is counted from the start whenever the limit is set.
  try {
    if (limits.cpuSeconds > 0)
      limit(pid_, RLIMIT_CPU, static_cast<rlim_t>(limits.cpuSeconds),
            static_cast<rlim_t>(limits.cpuSeconds + 1));
    if (limits.addressSpace > 0)
      limit(pid_, RLIMIT_AS, static_cast<rlim_t>(limits.addressSpace),
            static_cast<rlim_t>(limits.addressSpace));
  } catch (...) {
    // A constructor that throws gets no destructor call, so the child has to be killed and reaped
    // here.
    kill();
    throw;
  }
}

ChildProcess::~ChildProcess() { kill(); }

namespace {

// Adds user and system time, each cut to whole milliseconds: 1 s and 234567 us count as 1234.
std::int64_t cpuMsOf(const rusage& usage) {
  const auto ms = [](const timeval& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_usec / 1000;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace

void ChildProcess::kill() {
  // Besides making repeated calls harmless, this keeps -1 away from ::kill, where it would address
  // every process the server may signal.
  if (pid_ < 0) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  int status = 0;
  rusage usage{};
  // Blocks until the killed child is reaped, so no zombie stays behind; a signal that interrupts
  // the call only repeats it.
  while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  cpuMs_ = cpuMsOf(usage);
  pid_ = -1;
}

// Each round checks the deadline, then the tick, then either reads the pipe or, once that is
// closed, asks whether the child has ended. No step blocks much past the nearer of deadline and
// tick.
ChildProcess::Exit ChildProcess::wait(std::chrono::milliseconds wallTime, std::size_t outputCap,
                                      const std::function<bool()>& tick) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + wallTime;
  auto nextTick = Clock::now() + kTick;
  Exit exit;
  bool open = true;
  int status = 0;
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) {
      exit.timedOut = true;
      kill();
      exit.cpuMs = cpuMs_;
      return exit;
    }
    if (now >= nextTick) {
      // Counted from now and not from the missed time, so a late round is not followed by a burst
      // of ticks.
      nextTick = now + kTick;
      if (tick && !tick()) {
        exit.stopped = true;
        kill();
        exit.cpuMs = cpuMs_;
        return exit;
      }
    }
    if (open) {
      // Positive, as both times were just found to lie ahead. The cast below drops fractions, so 1
      // is added: 0.4 ms left becomes a 1 ms poll and not a busy loop of 0 ms ones.
      const auto wait = std::min(deadline, nextTick) - now;
      pollfd fd{output_.get(), POLLIN, 0};
      const int ready = ::poll(
          &fd, 1,
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) +
              1);
      if (ready < 0 && errno != EINTR) open = false;
      if (ready > 0) {
        char buffer[4096];
        const ssize_t n = ::read(output_.get(), buffer, sizeof buffer);
        if (n > 0) {
          // With a cap of 10000 and 8192 bytes kept, room is 1808, and the rest of a 4096-byte
          // read is dropped. Reading goes on past the cap because a full pipe would block the
          // child.
          const std::size_t room = outputCap - std::min(outputCap, exit.output.size());
          exit.output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
        } else if (n == 0 || errno != EINTR) {
          open = false;
        }
      }
      continue;
    }
    // Stdout is closed: the child is ending (or closed it and carries on,
    // which the wall time catches).
    rusage usage{};
    // WNOHANG returns 0 while the child still runs, so the loop comes round to the deadline and
    // tick checks again.
    const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) {
      // Once reaped, the pid may be given to another process, so the destructor must not signal
      // it.
      pid_ = -1;
      // Its own and its children's (the verifier forks once): all it cost.
      exit.cpuMs = cpuMsOf(usage);
      if (WIFEXITED(status)) exit.code = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
      return exit;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace server
