#pragma once

#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/PgConnection.hpp"
#include "server/Storage.hpp"

namespace server {

// The back end for several nodes: one PostgreSQL database that any number of
// server processes share. Workers claim with FOR UPDATE SKIP LOCKED, so two
// nodes never take the same run; verdicts are recorded under the board's row
// lock, so the copy check sees every verified run of the board. Migrations
// run in the constructor under an advisory lock (nodes may start together).
class PostgresStorage final : public Storage {
 public:
  // connections: the pool's size (at least 1). Throws std::runtime_error when
  // the database cannot be reached or migrated.
  // migrate: bring an older schema up to date (an empty database always is).
  PostgresStorage(const std::string& url, int connections, bool migrate = false);

  std::int64_t createPlayer(const std::string& tokenHash, std::int64_t now) override;
  std::optional<TokenOwner> tokenOwner(const std::string& tokenHash) override;
  void transaction(bool write, const std::function<void(SqlSession&)>& work) override;
  std::optional<std::int64_t> createPlayerFrom(const std::string& tokenHash, std::int64_t now,
                                               const std::string& address, int perDay) override;
  bool setName(std::int64_t player, const std::string& name) override;
  int openBoard(const std::string& board, int rulesIfNew, std::int64_t now) override;
  std::optional<int> boardRules(const std::string& board) override;
  Submitted submit(const Submission& submission) override;
  Spending spending(const std::string& board, std::int64_t player,
                    const std::string& address) override;
  void charge(std::int64_t run, std::int64_t cpuMs) override;
  std::optional<RunInfo> run(std::int64_t id) override;
  std::optional<RunInfo> runCounted(std::int64_t id) override;
  std::optional<std::string> verifiedReplay(std::int64_t id, bool* pruned) override;
  BoardView board(const std::string& board, int limit, std::optional<std::int64_t> around) override;
  std::vector<BoardBest> bests(const std::string& board) override;
  std::vector<std::string> names(const std::vector<std::int64_t>& players) override;
  void announce(std::string_view channel, std::int64_t id) override;
  std::optional<Job> claim(const std::string& worker, int rules, std::int64_t now, int leaseSeconds,
                           int maxFaults) override;
  bool renew(std::int64_t run, const std::string& worker, std::int64_t until) override;
  std::optional<SetbackCounts> handBack(std::int64_t run, const std::string& worker,
                                        const Setback& setback) override;
  Finish finish(const Verdict& verdict, const std::string& worker, std::int64_t now,
                std::int64_t* copyOf, std::vector<std::int64_t>* demoted) override;
  std::optional<BoardBest> bestOf(const std::string& board, std::int64_t player) override;
  // Leases belong to live nodes here: nothing is released at start.
  std::vector<std::string> boards() override;
  std::int64_t pruneReplays(const std::string& board, int kept, std::int64_t now) override;
  bool readSchema() override;
  void releaseAll() override {}

 private:
  // counted: the rank and the board's players from the board's rows.
  std::optional<RunInfo> readRun(std::int64_t id, bool counted);
  // A connection borrowed from the pool for one call; a broken one is
  // connected afresh before it is lent.
  class Lease {
   public:
    explicit Lease(PostgresStorage& owner);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PgConnection& operator*() const { return *connection_; }

   private:
    PostgresStorage& owner_;
    std::unique_ptr<PgConnection> connection_;
  };

  void migrate(PgConnection& db, bool allowed);
  // Runs work (one call's statements) on a pooled connection. When the
  // connection fails under it (the database restarted), the connection is
  // made afresh and work runs once more: every call is safe to repeat, since
  // a transaction that failed so was not committed, and the writes outside
  // one are idempotent. A database that cannot be reached throws
  // StorageUnavailable.
  template <class Work>
  auto withConnection(Work&& work) -> decltype(work(std::declval<PgConnection&>()));

  // A submission waiting for the group commit that takes it (as SQLite's).
  struct Pending {
    const Submission* submission;
    Submitted result;
    bool done;
    std::exception_ptr error;
  };
  // Stores a group of submissions in one transaction and one round trip.
  void insertRuns(const std::vector<Pending*>& group);

  std::mutex groupMutex_;
  std::condition_variable groupDone_;
  std::vector<Pending*> pending_;  // guarded by groupMutex_
  bool leading_ = false;           // a thread is writing a group; guarded by groupMutex_
  // Boards' rules never change once a board is named: kept after the first
  // read, so a submission costs no round trip for them.
  std::mutex rulesMutex_;
  std::map<std::string, int> rules_;  // guarded by rulesMutex_

  std::mutex mutex_;
  std::condition_variable free_;
  std::vector<std::unique_ptr<PgConnection>> idle_;  // guarded by mutex_
};

}  // namespace server
