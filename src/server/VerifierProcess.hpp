#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "server/VerifierLimits.hpp"
#include "server/VerifierOutcome.hpp"

namespace server {

// Plays one replay again in the headless verifier program
// (`shapefall-verify --board B --claimed N FILE`), in a child process under
// the limits, and turns whatever it did into an outcome. Thread-safe: each
// call has its own child and file.
class VerifierProcess {
 public:
  VerifierProcess(std::filesystem::path program, VerifierLimits limits);

  // tick is called every two seconds while the child runs; answering false
  // stops it (the outcome is then Stopped).
  VerifierOutcome verify(const std::string& board, std::int64_t claimed, const std::string& replay,
                         const std::function<bool()>& tick) const;

  const std::filesystem::path& program() const { return program_; }

 private:
  std::filesystem::path program_;
  VerifierLimits limits_;
};

}  // namespace server
