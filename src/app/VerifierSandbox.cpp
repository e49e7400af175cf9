#include "app/VerifierSandbox.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace app {
namespace {

std::string errorText(const std::string& what) { return what + ": " + std::strerror(errno); }

struct Account {
  uid_t uid;
  gid_t gid;
};

// Namespaces, as many as the kernel gives; the ones refused, as one line.
struct Spaces {
  bool pid = false;
  std::string missing;
};

Spaces unshareSpaces(bool root) {
  Spaces s;
  std::vector<std::string> refused;
  std::string why;
  const auto take = [&](int flag, const char* name) {
    if (::unshare(flag) == 0) return true;
    refused.push_back(name);
    if (why.empty()) why = std::strerror(errno);
    return false;
  };
  // Without root, the others are only to be had inside a user namespace.
  const bool allowed = root || take(CLONE_NEWUSER, "user");
  if (allowed) {
    take(CLONE_NEWNET, "network");
    take(CLONE_NEWNS, "mount");
    s.pid = take(CLONE_NEWPID, "pid");
  } else {
    refused = {"network", "mount", "pid"};
  }
  if (!refused.empty()) {
    s.missing = "no ";
    for (std::size_t i = 0; i < refused.size(); ++i)
      s.missing += (i ? i + 1 == refused.size() ? " or " : ", " : "") + refused[i];
    s.missing += " namespace (" + why + ")";
  }
  return s;
}

// Ends this process as the child ended: its exit code or its signal.
[[noreturn]] void mirror(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::kill(::getpid(), sig);
    ::kill(::getpid(), SIGKILL);  // a signal whose default is to go on
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// An empty working directory that nothing can be written into: made and
// removed at once. With root it becomes the root as well.
std::optional<std::string> emptyDirectory(bool root) {
  char dir[] = "/tmp/shapefall-verify-XXXXXX";
  if (!::mkdtemp(dir)) return errorText("mkdtemp");
  const int entered = ::chdir(dir);
  const int saved = errno;
  ::rmdir(dir);
  if (entered != 0) {
    errno = saved;
    return errorText("chdir");
  }
  if (root && (::chroot(".") != 0 || ::chdir("/") != 0)) return errorText("chroot");
  return std::nullopt;
}

std::optional<std::string> dropUser(const Account& a) {
  if (::setgroups(0, nullptr) != 0) return errorText("setgroups");
  if (::setresgid(a.gid, a.gid, a.gid) != 0) return errorText("setresgid");
  if (::setresuid(a.uid, a.uid, a.uid) != 0) return errorText("setresuid");
  // A uid of 0 left anywhere would keep the capabilities.
  uid_t r, e, s;
  if (::getresuid(&r, &e, &s) != 0 || r != a.uid || e != a.uid || s != a.uid || ::setuid(0) == 0)
    return std::string("the user did not change");
  return std::nullopt;
}

std::optional<std::string> limit(int resource, rlim_t value, const char* name) {
  const rlimit l{value, value};
  if (::setrlimit(static_cast<__rlimit_resource>(resource), &l) != 0)
    return errorText(std::string("setrlimit ") + name);
  return std::nullopt;
}

using Filter = std::unique_ptr<void, decltype(&seccomp_release)>;

std::optional<std::string> allowOnly(bool wide) {
  Filter f(seccomp_init(wide ? SCMP_ACT_ALLOW : SCMP_ACT_KILL_PROCESS), seccomp_release);
  if (!f) return std::string("seccomp_init failed");
  int rc = 0;
  const auto rule = [&](std::uint32_t action, int call) {
    if (rc == 0) rc = seccomp_rule_add(f.get(), action, call, 0);
  };
  if (wide) {
    for (const int call : {SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(fork), SCMP_SYS(vfork),
                           SCMP_SYS(socket), SCMP_SYS(socketpair)})
      rule(SCMP_ACT_KILL_PROCESS, call);
  } else {
    for (const int call :
         {SCMP_SYS(read),           SCMP_SYS(write),        SCMP_SYS(readv),
          SCMP_SYS(writev),         SCMP_SYS(close),        SCMP_SYS(fstat),
          SCMP_SYS(lseek),          SCMP_SYS(brk),          SCMP_SYS(mmap),
          SCMP_SYS(munmap),         SCMP_SYS(mremap),       SCMP_SYS(mprotect),
          SCMP_SYS(madvise),        SCMP_SYS(futex),        SCMP_SYS(clock_gettime),
          SCMP_SYS(clock_getres),   SCMP_SYS(gettimeofday), SCMP_SYS(clock_nanosleep),
          SCMP_SYS(nanosleep),      SCMP_SYS(sched_yield),  SCMP_SYS(getpid),
          SCMP_SYS(gettid),         SCMP_SYS(getrandom),    SCMP_SYS(rt_sigreturn),
          SCMP_SYS(rt_sigprocmask), SCMP_SYS(exit),         SCMP_SYS(exit_group)})
      rule(SCMP_ACT_ALLOW, call);
    // glibc's fstat is newfstatat(fd, "", AT_EMPTY_PATH): only that form,
    // which names no path.
    if (rc == 0)
      rc = seccomp_rule_add(f.get(), SCMP_ACT_ALLOW, SCMP_SYS(newfstatat), 1,
                            SCMP_A3(SCMP_CMP_EQ, AT_EMPTY_PATH));
    // abort() (an assertion) signals itself; nothing else.
    if (rc == 0)
      rc = seccomp_rule_add(f.get(), SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                            SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid())));
  }
  if (rc != 0) return std::string("seccomp_rule_add: ") + std::strerror(-rc);
  rc = seccomp_load(f.get());
  if (rc != 0) return std::string("seccomp_load: ") + std::strerror(-rc);
  return std::nullopt;
}

VerifierSandbox::Entered failed(std::string error) {
  VerifierSandbox::Entered e;
  e.error = std::move(error);
  return e;
}

}  // namespace

VerifierSandbox::Entered VerifierSandbox::enter(const Settings& settings) {
  const bool root = ::geteuid() == 0;
  std::optional<Account> account;
  if (root) {
    // Looked up now: the user database is files, which cannot be opened later.
    const std::string name = settings.user.empty() ? "nobody" : settings.user;
    errno = 0;
    const passwd* pw = ::getpwnam(name.c_str());
    if (!pw) return failed("no user '" + name + "'");
    if (pw->pw_uid == 0) return failed("the verifier may not run as '" + name + "' (uid 0)");
    account = Account{pw->pw_uid, pw->pw_gid};
  } else if (!settings.user.empty()) {
    return failed("--user " + settings.user + " needs root; this process keeps its own user");
  }
  if (auto why = limit(RLIMIT_CORE, 0, "RLIMIT_CORE")) return failed(*why);
  // Nothing but the standard streams.
  ::close_range(3, ~0U, 0);

  Entered entered;
  const Spaces spaces = unshareSpaces(root);
  entered.missing = spaces.missing;
  if (spaces.pid) {
    // The new pid namespace is the children's: the child plays, this one
    // waits and ends as it did.
    const pid_t child = ::fork();
    if (child < 0) return failed(errorText("fork"));
    if (child > 0) {
      ::close(0);
      ::close(1);
      int status = 0;
      while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) ::_exit(1);
      mirror(status);
    }
  }
  if (auto why = emptyDirectory(root)) return failed(*why);
  if (account)
    if (auto why = dropUser(*account)) return failed(*why);
  // The sanitizers read the process's own /proc entries (its maps, its
  // executable) to check a pointer or print a frame: a changed user makes
  // them root's, and a descriptor or two more are needed to open them.
  if (settings.wide && ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) != 0)
    return failed(errorText("dumpable"));
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return failed(errorText("no_new_privs"));
  for (const auto& [resource, value, name] :
       {std::tuple{RLIMIT_FSIZE, rlim_t{64 * 1024}, "RLIMIT_FSIZE"},
        std::tuple{RLIMIT_NOFILE, rlim_t{settings.wide ? 16u : 3u}, "RLIMIT_NOFILE"},
        std::tuple{RLIMIT_NPROC, rlim_t{0}, "RLIMIT_NPROC"}})
    if (auto why = limit(resource, value, name)) return failed(*why);
  if (auto why = allowOnly(settings.wide)) return failed(*why);
  entered.ok = true;
  return entered;
}

}  // namespace app
