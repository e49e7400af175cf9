#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "server/ChildProcess.hpp"
#include "server/VerifierLimits.hpp"
#include "server/VerifierOutcome.hpp"

namespace server {

// Plays one replay again in the headless verifier program
// (`shapefall-verify --board B --claimed N [--user U]`, the replay on its
// standard input), in a child process under the limits, and turns whatever
// it did into an outcome. The program shuts itself in before it reads the
// replay (app/VerifierSandbox); user is the one it drops to, given when
// the server runs as root. Thread-safe: each call has its own child.
class VerifierProcess {
 public:
  VerifierProcess(std::filesystem::path program, VerifierLimits limits, std::string user = {});

  // tick is called every two seconds while the child runs; answering false
  // stops it (the outcome is then Stopped).
  VerifierOutcome verify(const std::string& board, std::int64_t claimed, const std::string& replay,
                         const std::function<bool()>& tick) const;

  const std::filesystem::path& program() const { return program_; }

 private:
  // The outcome of what the child did.
  static VerifierOutcome judge(const ChildProcess::Exit& exit, std::int64_t claimed);

  std::filesystem::path program_;
  VerifierLimits limits_;
  std::string user_;  // empty: the program keeps the server's user
};

}  // namespace server
