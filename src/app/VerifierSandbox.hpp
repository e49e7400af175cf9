#pragma once

#include <optional>
#include <string>

namespace app {

// Shuts the verifier in before it reads a byte of a replay, so that a fault
// in the replay's reader can reach nothing: no file, no network, no other
// process, no privilege. In this order:
//   - network, mount and pid namespaces of its own (root; a user that is not
//     root gets them inside a user namespace where the kernel allows it);
//     with a pid namespace the process forks once and the parent only waits
//     and ends as its child did;
//   - an empty working directory (made and removed at once, so nothing is
//     left behind) that is also the root when the process is root;
//   - root drops to an unprivileged user (groups, gid, uid);
//   - no_new_privs, RLIMIT_FSIZE 64 KiB (the verdict goes to a
//     pipe, or a small file), RLIMIT_NOFILE 3 (the standard streams
//     only), RLIMIT_NPROC 0, RLIMIT_CORE 0;
//   - a seccomp allow-list: memory, time, futexes, reads and writes on the
//     open descriptors, the process's own end. Anything else (open, fork,
//     clone, exec, socket, ...) kills the process. A sanitizer build widens
//     it to a deny-list of exec, fork and socket: its runtime opens
//     /proc/self/maps and starts a thread at exit.
// Everything the verifier needs must be loaded before: files are kept in
// memory (platform::FileStore::keepInMemory) and no thread may start.
class VerifierSandbox {
 public:
  struct Settings {
    // The user to run as when the process is root; empty: "nobody". A
    // process that is not root keeps its user, and naming one is an error.
    std::string user;
    bool wide = false;  // the sanitizer builds' list
  };
  struct Entered {
    bool ok = false;
    std::string error;    // why it could not be entered (ok false); nothing runs then
    std::string missing;  // what the kernel would not give (namespaces), one line; may be empty
  };

  // Enters the sandbox; only the process inside returns (a parent that
  // forked for the pid namespace ends as its child ends).
  static Entered enter(const Settings& settings);
};

}  // namespace app
