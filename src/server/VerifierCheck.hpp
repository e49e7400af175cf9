#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "server/VerifierProcess.hpp"

namespace server {

// Whether the verifier works here: it must verify a known run (recorded by
// the build, beside the server: kReplayFile and kVerdictFile, "BOARD SCORE")
// at its known score, under the same limits and sandbox as every run. The
// server refuses to start when it does not, and may ask again after the
// verifier failed, to tell its own fault from a replay's.
class VerifierCheck {
 public:
  static constexpr const char* kReplayFile = "known-run.sfr";
  static constexpr const char* kVerdictFile = "known-run.txt";

  struct KnownRun {
    std::string board;
    std::int64_t score = 0;
    std::string replay;  // the file's bytes
  };
  // The known run in dir; nothing and one line in error when it is missing
  // or damaged.
  static std::optional<KnownRun> load(const std::filesystem::path& dir, std::string& error);

  explicit VerifierCheck(KnownRun known) : known_(std::move(known)) {}

  struct Result {
    bool ok = false;
    std::string problem;  // one line, when not ok
    std::string sandbox;  // what the sandbox lacked (VerifierOutcome::sandbox)
  };
  // Plays the known run in verifier. Thread-safe.
  Result run(const VerifierProcess& verifier) const;

 private:
  KnownRun known_;
};

}  // namespace server
