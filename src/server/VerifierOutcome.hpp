#pragma once

#include <cstdint>
#include <string>

namespace server {

// What one run of the verifier program came to.
struct VerifierOutcome {
  enum class Kind {
    Verified,    // exit 0 with a verdict line: score and course are set
    Rejected,    // exit 3, or a limit or a crash stopped it: reason is set
    Unavailable  // the program could not be started or misunderstood us:
                 // a fault of this server, so the run goes back to the queue
  };
  Kind kind = Kind::Unavailable;
  std::int64_t score = 0;
  std::string course;  // hex fingerprint of the run's course
  std::string reason;  // for the player (Rejected) or the log (Unavailable)
  // What the verifier's sandbox lacked (namespaces the kernel refused), for
  // the log; empty when it had everything.
  std::string sandbox;
  std::string inputs;  // Verified: the run's input signature (game::InputSignature)
};

}  // namespace server
