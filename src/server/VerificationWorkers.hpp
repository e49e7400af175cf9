#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerLog.hpp"
#include "server/Storage.hpp"
#include "server/VerifierProcess.hpp"

namespace server {

// The verification workers of one server process: each thread claims the
// oldest queued run of a board of this build's rules, plays it in the
// verifier under a lease that it renews every two seconds while the child runs,
// and records the verdict. A node that dies loses nothing: its leases run
// out and any node's worker claims the runs again. Threads start in the
// constructor and are stopped and joined in the destructor (a run being
// verified then goes back to the queue, counting nothing).
//
// Only the replay's own doing rejects a run. When the verifier fails in any
// other way (missing, crashed, hung, not understood) the node plays a known
// run in it (the check): if the check fails, the failure was the server's,
// the run goes back in the queue with a backoff, and the node takes no run
// until its verifier passes the check again; if the check passes, a crash
// or a hang counts against the run (rejected after crashesToReject),
// anything else against the server. A run the server failed Storage::kHeldAfterFaults
// times is held: only a node whose verifier has passed its check takes it.
class VerificationWorkers {
 public:
  struct Settings {
    int workers = 1;
    std::uint32_t rules = 0;                  // the rules this build verifies
    std::string node;                         // this process's name in leases
    int leaseSeconds = 6;                     // renewed every two seconds while a child runs
    std::chrono::milliseconds idlePoll{250};  // how often an idle worker looks again
    int crashesToReject = 3;                  // crashes of a verifier that then passed its check
    std::chrono::milliseconds recheck{2000};  // between checks while the verifier fails them
    int maxBackoffSeconds = 60;               // a fault's backoff doubles up to this
    bool checked = false;  // the verifier passed its check before the workers started
    // Called on the worker's thread once a verdict is stored (the rank
    // index and the run's waiters hear of it).
    std::function<void(std::int64_t run)> decided;
  };
  // Plays a known run in the verifier: true when it verified it at its
  // score, else false with one line in problem. Thread-safe.
  using Check = std::function<bool(std::string& problem)>;

  // storage, verifier and log must outlive this.
  VerificationWorkers(Storage& storage, const VerifierProcess& verifier, Check check,
                      ServerLog& log, Settings settings);
  ~VerificationWorkers();
  VerificationWorkers(const VerificationWorkers&) = delete;
  VerificationWorkers& operator=(const VerificationWorkers&) = delete;

  // A run was queued in this process: an idle worker looks at once.
  void wake();

 private:
  void loop(int index);
  // Verifies one claimed run; false when the worker should pause (the
  // verifier failed its check).
  bool verify(const Job& job, const std::string& worker);
  // A verifier failure on job: the check, then the run back in the queue
  // (or rejected for its crashes). False when the verifier failed its check.
  bool setback(const Job& job, const std::string& worker, const VerifierOutcome& outcome);
  void record(const Job& job, const std::string& worker, const Verdict& verdict,
              const std::string& took);
  // Runs the check and remembers its answer for the node.
  bool checkVerifier(std::string& problem);
  // Whether this node may take runs now: its verifier has not failed its
  // last check, or passes one now (at most every Settings::recheck).
  bool verifierUsable();
  bool stopping() const;

  Storage& storage_;
  const VerifierProcess& verifier_;
  Check check_;
  ServerLog& log_;
  Settings settings_;
  mutable std::mutex mutex_;
  std::condition_variable woken_;
  bool stopping_ = false;      // guarded by mutex_
  std::uint64_t wakeups_ = 0;  // guarded by mutex_
  // The last check's answer, guarded by mutex_: works_ once one passed,
  // failing_ while the last one failed (then lastCheck_ is when).
  bool works_ = false;
  bool failing_ = false;
  std::chrono::steady_clock::time_point lastCheck_;
  std::vector<std::thread> threads_;
};

}  // namespace server
