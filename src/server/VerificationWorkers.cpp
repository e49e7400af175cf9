#include "server/VerificationWorkers.hpp"

#include <ctime>

namespace server {

namespace {

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

VerificationWorkers::VerificationWorkers(Storage& storage, const VerifierProcess& verifier,
                                         ServerLog& log, Settings settings)
    : storage_(storage), verifier_(verifier), log_(log), settings_(std::move(settings)) {
  for (int i = 0; i < settings_.workers; ++i) threads_.emplace_back([this, i] { loop(i); });
}

VerificationWorkers::~VerificationWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  woken_.notify_all();
  for (auto& t : threads_) t.join();
}

void VerificationWorkers::wake() {
  {
    std::lock_guard lock(mutex_);
    ++wakeups_;
  }
  woken_.notify_one();
}

bool VerificationWorkers::stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

void VerificationWorkers::loop(int index) {
  const std::string worker = settings_.node + "/" + std::to_string(index);
  std::uint64_t seen = 0;
  while (!stopping()) {
    bool pause = false;
    try {
      if (auto job = storage_.claim(worker, static_cast<int>(settings_.rules), unixNow(),
                                    settings_.leaseSeconds)) {
        pause = !verify(*job, worker);
        if (!pause) continue;
      }
    } catch (const std::exception& e) {
      log_.line(std::string("worker ") + worker + ": " + e.what());
      pause = true;
    }
    std::unique_lock lock(mutex_);
    const auto wait = pause ? std::chrono::milliseconds(1000) : settings_.idlePoll;
    woken_.wait_for(lock, wait, [&] { return stopping_ || (!pause && wakeups_ != seen); });
    seen = wakeups_;
  }
}

bool VerificationWorkers::verify(const Job& job, const std::string& worker) {
  Verdict verdict;
  verdict.run = job.run;
  std::string took;
  if (job.attempts > settings_.maxAttempts) {
    verdict.reason = "the server could not verify this run";
  } else {
    const auto started = std::chrono::steady_clock::now();
    const VerifierOutcome outcome = verifier_.verify(job.board, job.claimed, job.replay, [&] {
      return !stopping() && storage_.renew(job.run, worker, unixNow() + settings_.leaseSeconds);
    });
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    if (outcome.kind == VerifierOutcome::Kind::Unavailable) {
      log_.line("verify run " + std::to_string(job.run) + ": not verified now (" + outcome.reason +
                "), back in the queue");
      storage_.release(job.run, worker);
      return false;
    }
    verdict.verified = outcome.kind == VerifierOutcome::Kind::Verified;
    verdict.score = outcome.score;
    verdict.course = outcome.course;
    verdict.inputs = outcome.inputs;
    verdict.reason = outcome.reason;
    took = " in " + std::to_string(ms) + " ms";
  }
  std::int64_t copyOf = 0;
  const std::string run = "run " + std::to_string(job.run) + " board " + job.board + ": ";
  // One line per verdict, written once it is stored.
  const Finish finished = storage_.finish(verdict, worker, unixNow(), &copyOf);
  if (finished != Finish::Lost && settings_.decided) settings_.decided(job.run);
  switch (finished) {
    case Finish::Recorded:
      log_.line(run +
                (verdict.verified ? "verified, score " + std::to_string(verdict.score)
                                  : "rejected (" + verdict.reason + ")") +
                took);
      break;
    case Finish::Copy:
      log_.line(run + "rejected (a copy of run " + std::to_string(copyOf) + ")" + took);
      break;
    case Finish::Lost:
      log_.line(run + "lease lost to another worker, verdict dropped");
      break;
  }
  return true;
}

}  // namespace server
