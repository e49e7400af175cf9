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
// verified then goes back to the queue).
class VerificationWorkers {
 public:
  struct Settings {
    int workers = 1;
    std::uint32_t rules = 0;                  // the rules this build verifies
    std::string node;                         // this process's name in leases
    int leaseSeconds = 6;                     // renewed every two seconds while a child runs
    std::chrono::milliseconds idlePoll{250};  // how often an idle worker looks again
    // Called on the worker's thread once a verdict is stored (the rank
    // index and the run's waiters hear of it).
    std::function<void(std::int64_t run)> decided;
    int maxAttempts = 5;  // claims before a run the server cannot verify is refused
  };

  // storage, verifier and log must outlive this.
  VerificationWorkers(Storage& storage, const VerifierProcess& verifier, ServerLog& log,
                      Settings settings);
  ~VerificationWorkers();
  VerificationWorkers(const VerificationWorkers&) = delete;
  VerificationWorkers& operator=(const VerificationWorkers&) = delete;

  // A run was queued in this process: an idle worker looks at once.
  void wake();

 private:
  void loop(int index);
  // Verifies one claimed run; false when the worker should pause (the
  // verifier could not run).
  bool verify(const Job& job, const std::string& worker);
  bool stopping() const;

  Storage& storage_;
  const VerifierProcess& verifier_;
  ServerLog& log_;
  Settings settings_;
  mutable std::mutex mutex_;
  std::condition_variable woken_;
  bool stopping_ = false;      // guarded by mutex_
  std::uint64_t wakeups_ = 0;  // guarded by mutex_
  std::vector<std::thread> threads_;
};

}  // namespace server
