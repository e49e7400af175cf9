#pragma once

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/SqliteConnection.hpp"
#include "server/Storage.hpp"

namespace server {

// The embedded back end: one database file (WAL, synchronous=FULL) owned by
// one server process. Writes go through one connection under a mutex (SQLite
// takes one writer at a time anyway, and waiting here is cheaper than its
// busy loop); reads use a small pool of their own connections, which WAL
// lets run beside the writer. Migrations run in the constructor.
class SqliteStorage final : public Storage {
 public:
  // readers: connections for reads (at least 1). Throws std::runtime_error
  // when the file cannot be opened or migrated.
  // migrate: bring an older schema up to date (an empty database always is).
  SqliteStorage(const std::filesystem::path& file, int readers, bool migrate = false);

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
  std::optional<Job> claim(const std::string& worker, int rules, std::int64_t now, int leaseSeconds,
                           int maxFaults) override;
  bool renew(std::int64_t run, const std::string& worker, std::int64_t until) override;
  std::optional<SetbackCounts> handBack(std::int64_t run, const std::string& worker,
                                        const Setback& setback) override;
  Finish finish(const Verdict& verdict, const std::string& worker, std::int64_t now,
                std::int64_t* copyOf, std::vector<std::int64_t>* demoted) override;
  std::optional<BoardBest> bestOf(const std::string& board, std::int64_t player) override;
  std::vector<std::string> boards() override;
  std::int64_t pruneReplays(const std::string& board, int kept, std::int64_t now) override;
  bool readSchema() override;
  void releaseAll() override;
  // PRAGMA wal_checkpoint(TRUNCATE): the log's pages into the database and
  // the log's file back to nothing.
  void checkpoint() override;

  // Caps the database at pages pages (PRAGMA max_page_count on the writer):
  // past it a write fails as on a full disk. Answers the cap in force (never
  // below the pages in use).
  std::int64_t capPages(std::int64_t pages);

 private:
  // counted: the rank and the board's players from the board's rows.
  std::optional<RunInfo> readRun(std::int64_t id, bool counted);
  // A read connection borrowed from the pool for one call.
  class Reader {
   public:
    explicit Reader(SqliteStorage& owner);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    SqliteConnection& operator*() const { return *connection_; }

   private:
    SqliteStorage& owner_;
    std::unique_ptr<SqliteConnection> connection_;
  };

  void migrate(bool allowed);
  // One submission's insert, inside the group's transaction (writer held).
  Submitted insertRun(const Submission& submission);

  // A submission waiting for the group commit that takes it.
  struct Pending {
    const Submission* submission;
    Submitted result;
    bool done;
    std::exception_ptr error;
  };

  std::mutex writeMutex_;
  SqliteConnection writer_;  // guarded by writeMutex_
  std::mutex groupMutex_;
  std::condition_variable groupDone_;
  std::vector<Pending*> pending_;  // guarded by groupMutex_
  bool leading_ = false;           // a thread is writing a group; guarded by groupMutex_
  std::mutex readMutex_;
  std::condition_variable readerFree_;
  std::vector<std::unique_ptr<SqliteConnection>> readers_;  // idle ones; guarded by readMutex_
};

}  // namespace server
