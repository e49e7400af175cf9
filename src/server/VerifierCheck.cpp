/*
 * Loads a recorded run with its known score and plays it through VerifierProcess::verify like a
 * player's run, turning each outcome into pass or a one-line problem.
 */
#include "server/VerifierCheck.hpp"

#include <fstream>
#include <iterator>

namespace server {

std::optional<VerifierCheck::KnownRun> VerifierCheck::load(const std::filesystem::path& dir,
                                                           std::string& error) {
  KnownRun known;
  std::ifstream verdict(dir / kVerdictFile);
  std::ifstream replay(dir / kReplayFile, std::ios::binary);
  if (!verdict || !replay) {
    error = "no known run in " + dir.string() + " (" + kReplayFile + ", " + kVerdictFile + ")";
    return std::nullopt;
  }
  // Extraction stops at whitespace, so the board is one word; anything after the score is ignored.
  if (!(verdict >> known.board >> known.score) || known.score < 0) {
    error = (dir / kVerdictFile).string() + " is not 'BOARD SCORE'";
    return std::nullopt;
  }
  known.replay.assign(std::istreambuf_iterator<char>(replay), std::istreambuf_iterator<char>());
  if (known.replay.empty()) {
    error = (dir / kReplayFile).string() + " is empty";
    return std::nullopt;
  }
  return known;
}

VerifierCheck::Result VerifierCheck::run(const VerifierProcess& verifier) const {
  // The tick never asks to stop, so only the verifier's own limits cut the check short.
  const VerifierOutcome outcome =
      verifier.verify(known_.board, known_.score, known_.replay, [] { return true; });
  Result r;
  r.sandbox = outcome.sandbox;
  switch (outcome.kind) {
    case VerifierOutcome::Kind::Verified:
      r.ok = outcome.score == known_.score;
      if (!r.ok) r.problem = "it played the known run to " + std::to_string(outcome.score);
      break;
    // A differing score lands here too: 500 known and 480 played comes back from judge() as "score
    // 500 claimed, 480 played".
    case VerifierOutcome::Kind::Rejected:
      r.problem = "it rejected the known run (" + outcome.reason + ")";
      break;
    default:
      r.problem = "it did not run (" + outcome.failure() + ": " + outcome.reason + ")";
      break;
  }
  return r;
}

}  // namespace server
