#pragma once

#include <cstdint>
#include <string>

namespace server {

// What one run of the verifier program came to. Only Rejected is the
// replay's doing; the others are the server's trouble (or may be: Crashed),
// and the run goes back to the queue.
struct VerifierOutcome {
  enum class Kind {
    Verified,     // exit 0 with a verdict line: score and course are set
    Rejected,     // exit 3 with a reason, past the CPU limit, or a signal the sandbox
                  // raises for the replay (SIGSYS, SIGXCPU, SIGXFSZ): reason is set
    Missing,      // the program could not be started (not there, not executable)
    Unavailable,  // it refused its command line or printed no verdict we know
    Crashed,      // any other signal or exit code: the verifier's fault, or the replay's
                  // when a check on a known run then passes
    Hung,         // the wall time ran out with CPU time left: a stalled or starved machine
    Stopped,      // the caller's tick asked it to stop (the lease lost, the node stopping)
  };
  Kind kind = Kind::Unavailable;
  std::int64_t score = 0;
  std::string course;  // hex fingerprint of the run's course
  std::string reason;  // for the player (Rejected) or the log (the others)
  // What the verifier's sandbox lacked (namespaces the kernel refused), for
  // the log; empty when it had everything.
  std::string sandbox;
  std::int64_t cpuMs = 0;  // what the child spent, also when a limit stopped it
  std::string inputs;      // Verified: the run's input signature (game::InputSignature)

  // The failure's name in the log and the API ("verifier-crashed"); empty
  // for a verdict.
  std::string failure() const {
    switch (kind) {
      case Kind::Missing:
        return "verifier-missing";
      case Kind::Unavailable:
        return "verifier-misunderstood";
      case Kind::Crashed:
        return "verifier-crashed";
      case Kind::Hung:
        return "verifier-hung";
      case Kind::Stopped:
        return "stopped";
      default:
        return {};
    }
  }
};

}  // namespace server
