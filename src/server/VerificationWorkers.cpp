/*
 * Worker threads that claim queued runs under a lease, play them in the verifier and store the
 * verdicts. Each loop() passes a claimed job to verify(), which sends a verdict to record(),
 * releases a stopped run, or leaves failures to setback(). There the verifier's own check decides
 * whether the replay or this server is blamed. The threads share the check's state (failing_,
 * works_, lastCheck_), the wake-up count and stopping_, all under mutex_, which is released while
 * the verifier, its check or the storage runs.
 */
#include "server/VerificationWorkers.hpp"

#include <algorithm>
#include <climits>
#include <ctime>

namespace server {

namespace {

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

VerificationWorkers::VerificationWorkers(Storage& storage, const VerifierProcess& verifier,
                                         Check check, ServerLog& log, Settings settings)
    : storage_(storage),
      verifier_(verifier),
      check_(std::move(check)),
      log_(log),
      settings_(std::move(settings)),
      works_(settings_.checked) {
  // Started in the body, once every member is initialized, as loop() reads them right away.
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
    // A count and not a flag: each worker compares it with the value it last saw, so a wake that
    // comes while it is busy still cuts its next idle wait short.
    ++wakeups_;
  }
  woken_.notify_one();
}

bool VerificationWorkers::stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

bool VerificationWorkers::checkVerifier(std::string& problem) {
  // Without a check function the verifier counts as passing. The check runs before the mutex is
  // taken, so the other workers are not held up by it.
  const bool ok = check_ ? check_(problem) : true;
  std::lock_guard lock(mutex_);
  const bool was = failing_;
  failing_ = !ok;
  // Stays true after the first pass, while failing_ follows the latest result.
  works_ = works_ || ok;
  lastCheck_ = std::chrono::steady_clock::now();
  if (ok && was) log_.line("verifier " + verifier_.program().string() + " passes its check again");
  return ok;
}

bool VerificationWorkers::verifierUsable() {
  {
    std::lock_guard lock(mutex_);
    if (!failing_) return true;
    // While the check fails it is repeated at most about once per recheck interval; in between,
    // the workers are told no without running it.
    if (std::chrono::steady_clock::now() - lastCheck_ < settings_.recheck) return false;
  }
  std::string problem;
  return checkVerifier(problem);
}

void VerificationWorkers::loop(int index) {
  const std::string worker = settings_.node + "/" + std::to_string(index);
  std::uint64_t seen = 0;
  while (!stopping()) {
    bool pause = false;
    try {
      // A newer server migrated the database: this node takes no new work.
      if (storage_.newerSchema() || !verifierUsable()) {
        pause = true;
      } else {
        int maxFaults = Storage::kHeldAfterFaults;
        {
          std::lock_guard lock(mutex_);
          // Runs held after too many faults are claimed only where the check has really passed. A
          // verifier that was never checked is usable too, but gets just the runs below the limit.
          if (works_ && !failing_) maxFaults = INT_MAX;  // held runs too
        }
        if (auto job = storage_.claim(worker, static_cast<int>(settings_.rules), unixNow(),
                                      settings_.leaseSeconds, maxFaults)) {
          // After a job that went well the worker claims again without waiting, so a queue is
          // drained at full speed. A false from verify() means the verifier fails its check.
          pause = !verify(*job, worker);
          if (!pause) continue;
        }
      }
    } catch (const std::exception& e) {
      log_.line(std::string("worker ") + worker + ": " + e.what());
      pause = true;
    }
    std::unique_lock lock(mutex_);
    // A paused worker waits half the recheck interval, but at least 100 ms: with a recheck of 10 s
    // it looks again after 5 s.
    const auto wait = pause ? std::max<std::chrono::milliseconds>(settings_.recheck / 2,
                                                                  std::chrono::milliseconds(100))
                            : settings_.idlePoll;
    // New work does not end a pause, since this node could not take it; stopping does. Without a
    // pause, a wake that came after seen was read returns at once.
    woken_.wait_for(lock, wait, [&] { return stopping_ || (!pause && wakeups_ != seen); });
    seen = wakeups_;
  }
}

bool VerificationWorkers::verify(const Job& job, const std::string& worker) {
  const auto started = std::chrono::steady_clock::now();
  // The callback keeps the lease alive while the replay plays, and answers false when the server
  // is stopping or the lease can't be renewed.
  const VerifierOutcome outcome = verifier_.verify(job.board, job.claimed, job.replay, [&] {
    if (stopping()) return false;
    try {
      return storage_.renew(job.run, worker, unixNow() + settings_.leaseSeconds);
    } catch (const std::exception&) {
      // The database is away for now: play on; finish() tells whether the
      // lease outlived it.
      return true;
    }
  });
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
  const std::string run = "run " + std::to_string(job.run) + " board " + job.board + ": ";
  switch (outcome.kind) {
    case VerifierOutcome::Kind::Verified:
    case VerifierOutcome::Kind::Rejected: {
      // What a replay cost is its player's and its address's, whatever the
      // verdict; the server's own failures cost them nothing.
      try {
        // Charged before the verdict is stored; a failure here is logged and does not hold back
        // the verdict.
        if (outcome.cpuMs > 0) storage_.charge(job.run, outcome.cpuMs);
      } catch (const std::exception& e) {
        log_.line(run + "its cost not charged (" + e.what() + ")");
      }
      Verdict verdict;
      verdict.run = job.run;
      verdict.verified = outcome.kind == VerifierOutcome::Kind::Verified;
      verdict.score = outcome.score;
      verdict.course = outcome.course;
      verdict.inputs = outcome.inputs;
      verdict.reason = outcome.reason;
      record(job, worker, verdict, " in " + std::to_string(ms) + " ms");
      return true;
    }
    case VerifierOutcome::Kind::Stopped:
      // Stopping, or the lease went to another worker: nobody's fault.
      storage_.release(job.run, worker);
      log_.line(run + "not verified now (stopped), back in the queue");
      return true;
    default:
      return setback(job, worker, outcome);
  }
}

// Handles a run that ended without a verdict. Returns whether the verifier passes its check, so
// that loop() pauses when it does not.
bool VerificationWorkers::setback(const Job& job, const std::string& worker,
                                  const VerifierOutcome& outcome) {
  const std::string run = "run " + std::to_string(job.run) + " board " + job.board + ": ";
  std::string problem;
  // Checked right after the failure, since only a verifier that still plays a known run lets the
  // blame fall on the replay.
  const bool works = checkVerifier(problem);
  const std::int64_t now = unixNow();
  Setback setback;
  setback.failure = outcome.failure();
  const bool crashed = outcome.kind == VerifierOutcome::Kind::Crashed;
  const bool hung = outcome.kind == VerifierOutcome::Kind::Hung;
  if ((crashed || hung) && works) {
    // The verifier plays a known run but not this one: the replay may be
    // the cause. A few tries tell a chance crash (or a starved machine)
    // from the bytes'.
    if (job.crashes + 1 >= settings_.crashesToReject) {
      Verdict verdict;
      verdict.run = job.run;
      verdict.reason =
          hung ? "the replay takes too long to verify" : "the replay could not be played";
      record(job, worker, verdict,
             " (" + setback.failure + " on it " + std::to_string(job.crashes + 1) +
                 " times, each followed by a passed check: " + outcome.reason + ")");
      return true;
    }
    setback.kind = Setback::Kind::Crash;
    // A crash is retried after a second, without the growing delay that faults get.
    setback.retryAt = now + 1;
  } else {
    setback.kind = Setback::Kind::Fault;
    // The delay doubles with each earlier fault: 2 s for none, 4 s for one, 16 s for three, up to
    // maxBackoffSeconds. Capping the shift at 16 (131072 s) keeps it from overflowing at high
    // counts, which held runs can reach.
    const int shift = std::min(job.faults, 16);
    setback.retryAt =
        now + std::min<std::int64_t>(std::int64_t{2} << shift, settings_.maxBackoffSeconds);
  }
  // Empty when the lease was no longer this worker's; otherwise the counts include this failure.
  const auto counts = storage_.handBack(job.run, worker, setback);
  if (!counts) {
    log_.line(run + setback.failure + " (" + outcome.reason + "); the lease was lost meanwhile");
  } else if (setback.kind == Setback::Kind::Crash) {
    log_.line(run + "not verified now: " + setback.failure + " (" + outcome.reason +
              ") though it passes its check; try " + std::to_string(counts->crashes) + " of " +
              std::to_string(settings_.crashesToReject) + ", back in the queue");
  } else {
    log_.line(run + "not verified now: " + setback.failure + " (" + outcome.reason +
              "), the server's fault " + std::to_string(counts->faults) +
              ", back in the queue for " + std::to_string(setback.retryAt - now) + " s");
    // Equality, not "at least", so the line is logged when the count reaches the limit and not
    // again at each later fault.
    if (counts->faults == Storage::kHeldAfterFaults)
      log_.line("HELD " + run + "the server failed it " + std::to_string(counts->faults) +
                " times (last: " + setback.failure +
                "); it waits for a node whose verifier passes its check");
  }
  if (!works)
    log_.line("verifier " + verifier_.program().string() + " fails its check (" + problem +
              "): this node takes no run until it passes");
  return works;
}

// Stores the verdict and tells the decided callback and the log. An exception from finish() passes
// through to loop(), so nothing is announced that was not stored.
void VerificationWorkers::record(const Job& job, const std::string& worker, const Verdict& verdict,
                                 const std::string& took) {
  const std::string run = "run " + std::to_string(job.run) + " board " + job.board + ": ";
  std::int64_t copyOf = 0;
  std::vector<std::int64_t> demoted;
  // One line per verdict, written once it is stored.
  const Finish finished = storage_.finish(verdict, worker, unixNow(), &copyOf, &demoted);
  // A lost lease means this verdict was dropped, so nobody is told. Otherwise the callback gets
  // this run and then each later run that the verdict demoted as a copy, because their results
  // changed too.
  if (finished != Finish::Lost && settings_.decided) {
    settings_.decided(job.run);
    for (std::int64_t later : demoted) settings_.decided(later);
  }
  switch (finished) {
    case Finish::Recorded:
      log_.line(run +
                (verdict.verified ? "verified, score " + std::to_string(verdict.score)
                                  : "rejected (" + verdict.reason + ")") +
                took);
      break;
    case Finish::Copy:
      // The verifier's verdict was good or bad on its own terms, but storage matched the run to
      // copyOf, so the log names that run instead of a score.
      log_.line(run + "rejected (a copy of run " + std::to_string(copyOf) + ")" + took);
      break;
    case Finish::Lost:
      log_.line(run + "lease lost to another worker, verdict dropped");
      break;
  }
}

}  // namespace server
