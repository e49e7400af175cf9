#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

// Tells a copy of a verified run by its inputs (game::InputSignature): a run
// is a copy of another when at least kThreshold of its inputs are that run's.
// Judged in the order runs were acknowledged (their ids): a run can only be a
// copy of an earlier one; a later verified run that holds the run's inputs is
// a copy of it, whichever was verified first.
class InputCopies {
 public:
  // The least share of a run's inputs found in an earlier run that makes it
  // a copy. Chosen by measurement (bench/CopyFigures, in the README): on one
  // board, 220 independent honest runs (the bot with 160 seeds of its own,
  // 60 touch scripts) share at most 0.39 of their inputs with any other;
  // the nudges of a published run share at least 0.6 (a whole run's aim
  // moved 4 px, the hardest), most of them above 0.85. Under rules 4 (the
  // first aim straight up) the same measure gives 0.49 (one touch script
  // inside a bot run; the next is 0.39) and 0.69: a thin margin on the
  // honest side, and on other boards a short bot run can pass 0.5 inside a
  // long one's opening (0.57 on 2027-01-04 among 200 seeded runs).
  static constexpr double kThreshold = 0.5;

  // A verified run of the same board, found through the band index.
  struct Candidate {
    std::int64_t run = 0;
    std::string inputs;  // its signature
    std::string course;  // its course fingerprint
  };
  struct Judgement {
    // The earliest acknowledged run this one is a copy of, and the share.
    std::optional<std::int64_t> copyOf;
    double share = 0.0;
    // Runs acknowledged after this one that are copies of it, with shares.
    std::vector<std::pair<std::int64_t, double>> laterCopies;
  };

  // run, inputs and course are those of the run being verified.
  static Judgement judge(std::int64_t run, const std::string& inputs, const std::string& course,
                         const std::vector<Candidate>& candidates);
  // "copy of run N: P % of its inputs".
  static std::string reason(std::int64_t of, double share);
};

}  // namespace server
