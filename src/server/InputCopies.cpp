/*
 * Compares one run's inputs with those of candidate runs and reports either the earliest run it
 * copies or the later runs that copy it. Candidates are walked by rising id, and the first earlier
 * match ends the walk.
 */
#include "server/InputCopies.hpp"

#include <algorithm>
#include <cmath>

#include "daily/InputSignature.hpp"

namespace server {

InputCopies::Judgement InputCopies::judge(std::int64_t run, const std::string& inputs,
                                          const std::string& course,
                                          const std::vector<Candidate>& candidates) {
  std::vector<const Candidate*> order;
  for (const Candidate& c : candidates)
    if (c.run != run) order.push_back(&c);
  // With the lowest ids first, the first earlier run that matches is the earliest.
  std::sort(order.begin(), order.end(),
            [](const Candidate* a, const Candidate* b) { return a->run < b->run; });
  Judgement j;
  for (const Candidate* c : order) {
    // The same course is the same run: every input played alike.
    const bool sameCourse = !course.empty() && c->course == course;
    // The later run's inputs, found in the earlier one's.
    const std::optional<double> share = sameCourse ? 1.0
                                        : c->run < run
                                            ? game::InputSignature::shareOf(inputs, c->inputs)
                                            : game::InputSignature::shareOf(c->inputs, inputs);
    // A missing share counts as no copy; a share of exactly 0.5 is one.
    if (!share || *share < kThreshold) continue;
    if (c->run < run) {
      j.copyOf = c->run;
      j.share = *share;
      j.laterCopies.clear();
      return j;
    }
    j.laterCopies.emplace_back(c->run, *share);
  }
  return j;
}

std::string InputCopies::reason(std::int64_t of, double share) {
  // Rounded down, so a share of 0.996 reads as 99 %, not 100.
  const int percent = static_cast<int>(std::floor(share * 100.0));
  return "copy of run " + std::to_string(of) + ": " + std::to_string(percent) + " % of its inputs";
}

}  // namespace server
