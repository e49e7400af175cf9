/*
 * Keeps players, boards, runs and their verification state in one SQLite file. Writes go through a
 * single connection under writeMutex_, while reads borrow a connection from a pool and can go on
 * beside a write. A run enters through submit, is leased to a worker by claim, may be renewed or
 * handed back, and is decided by finish, which also updates the board's bests. Steps that must
 * stand or fall together share one transaction, and results are copied out before a statement or
 * connection is given back.
 */
#include "server/SqliteStorage.hpp"

#include <algorithm>
#include <ctime>
#include <string_view>

#include "daily/DailyChallenge.hpp"
#include "daily/InputSignature.hpp"
#include "server/InputCopies.hpp"
#include "server/SqlSession.hpp"
#include "server/SqliteStatement.hpp"
#include "server/SqliteTransaction.hpp"
#include "server/StorageSql.hpp"

namespace server {

namespace {

using Sql = StorageSql;

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Counts the players ahead of this score and adds one, so nobody ahead gives rank 1. The run id is
// passed along with the score for the statement to compare.
std::int64_t rankOf(SqliteConnection& db, const std::string& board, std::int64_t player,
                    std::int64_t score, std::int64_t run) {
  auto q = db.query(Sql::PlayersAhead);
  q->bind(1, board).bind(2, player).bind(3, score).bind(4, run);
  q->step();
  return q->integer(0) + 1;
}

std::int64_t boardCount(SqliteConnection& db, const std::string& board) {
  auto q = db.query(Sql::BoardPlayers);
  q->bind(1, board);
  q->step();
  return q->integer(0);
}

}  // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path& file, int readers, bool migrate)
    : writer_(file) {
  // The schema is brought up to date before a reader opens; this-> is needed because the parameter
  // hides the method's name.
  this->migrate(migrate);
  // At least one reader is opened even for 0 or less, since a Reader would otherwise wait forever
  // on an empty pool.
  for (int i = 0; i < std::max(1, readers); ++i)
    readers_.push_back(std::make_unique<SqliteConnection>(file));
}

// Finds the schema version, lets admitSchema rule on it, then applies the missing migrations one
// by one. Each migration commits together with its mark, so an interrupted start leaves whole
// migrations behind and the next start goes on from the first unmarked one.
void SqliteStorage::migrate(bool allowed) {
  std::lock_guard lock(writeMutex_);
  const auto tables = [&](std::string_view pattern) {
    auto q = writer_.query(Sql::TablesLike);
    q->bind(1, pattern);
    q->step();
    return q->integer(0);
  };
  // Taken before CreateMigrations runs, because that statement would make a new database look
  // used.
  const bool empty = tables("%") == 0;
  int found = 0;
  // The version is queried only when its table is there; otherwise found stays 0.
  if (tables("schema_migrations") > 0) {
    auto q = writer_.query(Sql::SchemaVersion);
    q->step();
    found = static_cast<int>(q->integer(0));
  }
  Sql::admitSchema(found, empty, allowed);
  if (found == Sql::knownSchema()) return;
  writer_.query(Sql::CreateMigrations)->run();
  const auto migrations = Sql::migrations(Sql::Dialect::Sqlite);
  for (std::size_t i = 0; i < migrations.size(); ++i) {
    // Versions count from 1: migrations[0] is version 1.
    const auto version = static_cast<std::int64_t>(i + 1);
    SqliteTransaction transaction(writer_);
    {
      auto done = writer_.query(Sql::MigrationDone);
      done->bind(1, version);
      // Already applied: this round's transaction ends without a commit, having written nothing.
      if (done->step()) continue;
    }
    writer_.exec(migrations[i]);
    writer_.query(Sql::MarkMigration)->bind(1, version).bind(2, unixNow()).run();
    transaction.commit();
  }
}

// Compares the stored version with the one this program knows and keeps the answer in
// newerSchema_. submit turns runs away when newerSchema() holds.
bool SqliteStorage::readSchema() {
  Reader db(*this);
  auto q = (*db).query(Sql::SchemaVersion);
  q->step();
  const bool newer = q->integer(0) > Sql::knownSchema();
  newerSchema_ = newer;
  return newer;
}

std::vector<std::string> SqliteStorage::boards() {
  Reader db(*this);
  auto q = (*db).query(Sql::BoardIds);
  std::vector<std::string> out;
  while (q->step()) out.push_back(q->text(0));
  return out;
}

// Returns how many rows the statement changed. The count is read under the same lock, before
// another write on this connection can replace it.
std::int64_t SqliteStorage::pruneReplays(const std::string& board, int kept, std::int64_t now) {
  std::lock_guard lock(writeMutex_);
  writer_.query(Sql::PruneReplays)
      ->bind(1, board)
      .bind(2, now)
      .bindBlob(3, std::string_view())
      .bind(4, kept)
      .run();
  return sqlite3_changes(writer_.get());
}

void SqliteStorage::checkpoint() {
  std::lock_guard lock(writeMutex_);
  writer_.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// Borrows a pooled connection for the life of the object, waiting while all are lent out. Don't
// take a second Reader while holding one: with a pool of one it would wait for itself. Declare
// queries after the Reader, so that they are reset before the connection goes back.
SqliteStorage::Reader::Reader(SqliteStorage& owner) : owner_(owner) {
  std::unique_lock lock(owner_.readMutex_);
  owner_.readerFree_.wait(lock, [&] { return !owner_.readers_.empty(); });
  connection_ = std::move(owner_.readers_.back());
  owner_.readers_.pop_back();
}

SqliteStorage::Reader::~Reader() {
  {
    std::lock_guard lock(owner_.readMutex_);
    owner_.readers_.push_back(std::move(connection_));
  }
  // One returned connection can serve one waiter. Notifying after the lock is released spares the
  // woken thread a wait on the mutex.
  owner_.readerFree_.notify_one();
}

std::int64_t SqliteStorage::createPlayer(const std::string& tokenHash, std::int64_t now) {
  std::lock_guard lock(writeMutex_);
  auto q = writer_.query(Sql::InsertPlayer);
  q->bind(1, tokenHash).bind(2, now);
  q->step();
  // The insert hands back the new id as a row, so it needs no second lookup.
  return q->integer(0);
}

// Counts the new player against the address's allowance for the day and inserts it in the same
// transaction, so a failed insert does not use up the allowance. Nothing is returned, and no
// player made, when the counting statement yields no row.
std::optional<std::int64_t> SqliteStorage::createPlayerFrom(const std::string& tokenHash,
                                                            std::int64_t now,
                                                            const std::string& address,
                                                            int perDay) {
  // Integer division gives one number for every moment of the same day.
  const std::int64_t day = now / game::DailyChallenge::kSecondsPerDay;
  std::lock_guard lock(writeMutex_);
  SqliteTransaction transaction(writer_);
  writer_.query(Sql::ForgetNewPlayers)->bind(1, day).run();
  {
    auto counted = writer_.query(Sql::CountNewPlayer);
    counted->bind(1, day).bind(2, address).bind(3, perDay);
    if (!counted->step()) return std::nullopt;
  }
  std::int64_t id = 0;
  {
    auto q = writer_.query(Sql::InsertPlayer);
    q->bind(1, tokenHash).bind(2, now);
    q->step();
    id = q->integer(0);
  }
  transaction.commit();
  return id;
}

std::optional<TokenOwner> SqliteStorage::tokenOwner(const std::string& tokenHash) {
  Reader db(*this);
  auto q = (*db).query(Sql::PlayerByToken);
  q->bind(1, tokenHash);
  if (!q->step()) return std::nullopt;
  // A player without a name is reported with an empty one.
  return TokenOwner{q->integer(0), q->optionalText(1).value_or("")};
}

namespace {

// Runs shared statements on a borrowed connection. It neither opens nor commits a transaction;
// SqliteStorage::transaction does that around it.
class SqliteSession final : public SqlSession {
 public:
  explicit SqliteSession(SqliteConnection& db) : db_(db) {}
  Result run(StorageSql::Id id, const std::vector<Value>& params) override {
    auto q = db_.query(id);
    for (std::size_t i = 0; i < params.size(); ++i) {
      // The vector counts from 0 and SQLite's parameters from 1: params[0] becomes $1.
      const int at = static_cast<int>(i + 1);
      if (const auto* n = std::get_if<std::int64_t>(&params[i]))
        q->bind(at, *n);
      else if (const auto* t = std::get_if<std::string>(&params[i]))
        q->bind(at, std::string_view(*t));
      else
        q->bindNull(at);
    }
    Result r;
    while (q->step()) {
      const int columns = q->columns();
      auto& row = r.rows.emplace_back();
      // Cells are copied as text, whatever their stored type, because the row is gone after the
      // next step.
      for (int c = 0; c < columns; ++c) row.push_back(q->optionalText(c));
    }
    r.changed = sqlite3_changes(db_.get());
    return r;
  }

 private:
  SqliteConnection& db_;
};

}  // namespace

// Runs the caller's work in one transaction on the writer or on a pooled reader. An exception from
// work skips the commit and reaches the caller.
void SqliteStorage::transaction(bool write, const std::function<void(SqlSession&)>& work) {
  if (write) {
    std::lock_guard lock(writeMutex_);
    SqliteTransaction transaction(writer_);
    SqliteSession session(writer_);
    work(session);
    transaction.commit();
    return;
  }
  // A read transaction: one snapshot of the WAL for every statement.
  Reader db(*this);
  (*db).exec("BEGIN");
  try {
    SqliteSession session(*db);
    work(session);
  } catch (...) {
    (*db).exec("ROLLBACK");
    // The rollback comes first, so the connection does not return to the pool with a transaction
    // still open.
    throw;
  }
  (*db).exec("COMMIT");
}

bool SqliteStorage::setName(std::int64_t player, const std::string& name) {
  std::lock_guard lock(writeMutex_);
  writer_.query(Sql::SetName)->bind(1, name).bind(2, player).run();
  return sqlite3_changes(writer_.get()) == 1;
}

int SqliteStorage::openBoard(const std::string& board, int rulesIfNew, std::int64_t now) {
  // A board that exists is answered from a reader, without waiting for the write lock.
  if (auto rules = boardRules(board)) return *rules;
  std::lock_guard lock(writeMutex_);
  writer_.query(Sql::InsertBoard)->bind(1, board).bind(2, rulesIfNew).bind(3, now).run();
  // Read back instead of returning rulesIfNew: another caller may have inserted the board between
  // the first look and the lock, and both must get the stored rules.
  auto q = writer_.query(Sql::BoardRules);
  q->bind(1, board);
  q->step();
  return static_cast<int>(q->integer(0));
}

std::optional<int> SqliteStorage::boardRules(const std::string& board) {
  Reader db(*this);
  auto q = (*db).query(Sql::BoardRules);
  q->bind(1, board);
  if (!q->step()) return std::nullopt;
  return static_cast<int>(q->integer(0));
}

// Each caller queues its run and then either finds it written by another thread or becomes the
// leader that writes the whole queue. If A is committing while B and C arrive, they queue; when A
// is done one of them leads and writes both, and the other just collects its result.
Submitted SqliteStorage::submit(const Submission& s) {
  if (newerSchema()) throw StorageUnavailable("the database's schema is newer than this server's");
  // Group commit: submissions that arrive while one transaction is being
  // written wait and go into the next one together, so under load one fsync
  // acknowledges many runs instead of each waiting for its own.
  Pending mine{&s, {}, false, {}};
  std::unique_lock lock(groupMutex_);
  // The queue holds a pointer into this call's stack, which stays valid because submit does not
  // return before the entry has been handled.
  pending_.push_back(&mine);
  // Wakes for either of two reasons: this run is decided, or nobody leads and the queue needs a
  // new leader.
  groupDone_.wait(lock, [&] { return mine.done || !leading_; });
  if (mine.done) {
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.result;
  }
  leading_ = true;
  std::vector<Pending*> group;
  // Takes the whole queue, this call's own entry included. Unlocking afterwards lets new arrivals
  // queue up while this group is written.
  group.swap(pending_);
  lock.unlock();
  std::exception_ptr error;
  try {
    std::lock_guard write(writeMutex_);
    SqliteTransaction transaction(writer_);
    for (Pending* p : group) p->result = insertRun(*p->submission);
    // No entry is marked done before the commit, so a caller is not told of a run that could still
    // be lost.
    transaction.commit();
  } catch (...) {
    // The group shares one transaction, so one failure fails every submission in it.
    error = std::current_exception();
  }
  lock.lock();
  // Finished under the lock, for the waiters read these fields. Once it is released a waiter may
  // return and its Pending is gone, so the other entries must not be touched after that.
  for (Pending* p : group) {
    p->done = true;
    p->error = error;
  }
  leading_ = false;
  lock.unlock();
  // Group members and newcomers wait on the same condition. Waking only one could pick a finished
  // member, and the next group would have no leader.
  groupDone_.notify_all();
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.result;
}

// Inserts the run, or finds the one already stored for the same board, player and replay hash. The
// flag in the result tells a new run from a known one. Runs inside submit's transaction, so it
// also finds a duplicate from earlier in the same group.
Submitted SqliteStorage::insertRun(const Submission& s) {
  {
    auto insert = writer_.query(Sql::InsertRun);
    insert->bind(1, s.board)
        .bind(2, s.player)
        .bind(3, s.replayHash)
        .bindBlob(4, s.replay)
        .bind(5, s.claimed)
        .bind(6, s.now)
        .bind(7, s.address);
    if (insert->step()) return {insert->integer(0), true, "queued"};
  }
  auto known = writer_.query(Sql::KnownRun);
  known->bind(1, s.board).bind(2, s.player).bind(3, s.replayHash);
  known->step();
  return {known->integer(0), false, known->text(1)};
}

Spending SqliteStorage::spending(const std::string& board, std::int64_t player,
                                 const std::string& address) {
  Reader db(*this);
  auto q = (*db).query(Sql::Spending);
  q->bind(1, board).bind(2, player).bind(3, address);
  Spending s;
  // Without a row the default Spending is returned.
  if (!q->step()) return s;
  s.playerCpuMs = q->integer(0);
  s.playerWaiting = q->integer(1);
  s.playerBytes = q->integer(2);
  s.addressCpuMs = q->integer(3);
  s.addressWaiting = q->integer(4);
  return s;
}

void SqliteStorage::charge(std::int64_t run, std::int64_t cpuMs) {
  std::lock_guard lock(writeMutex_);
  writer_.query(Sql::ChargeRun)->bind(1, cpuMs).bind(2, run).run();
}

std::optional<RunInfo> SqliteStorage::run(std::int64_t id) { return readRun(id, false); }

std::optional<RunInfo> SqliteStorage::runCounted(std::int64_t id) { return readRun(id, true); }

// Shared by run and runCounted; only the counted form pays for the board count and the rank.
std::optional<RunInfo> SqliteStorage::readRun(std::int64_t id, bool counted) {
  Reader db(*this);
  RunInfo info;
  {
    auto q = (*db).query(Sql::RunById);
    q->bind(1, id);
    if (!q->step()) return std::nullopt;
    info.id = id;
    info.board = q->text(0);
    info.player = q->integer(1);
    info.claimed = q->integer(2);
    info.status = q->text(3);
    info.score = q->optionalInteger(4);
    info.reason = q->optionalText(5);
    info.faults = static_cast<int>(q->integer(6));
    info.failure = q->optionalText(7);
  }
  // An undecided run is shown as held once its faults reach kHeldAfterFaults; a decided one is
  // not, however many faults it had.
  info.held =
      (info.status == "queued" || info.status == "claimed") && info.faults >= kHeldAfterFaults;
  if (!counted) return info;
  info.boardCount = boardCount(*db, info.board);
  // A rank needs a score and the status "verified"; other runs get only the board's count.
  if (info.status == "verified" && info.score)
    info.rank = rankOf(*db, info.board, info.player, *info.score, id);
  return info;
}

std::optional<BoardBest> SqliteStorage::bestOf(const std::string& board, std::int64_t player) {
  Reader db(*this);
  auto q = (*db).query(Sql::BestOf);
  q->bind(1, board).bind(2, player);
  if (!q->step()) return std::nullopt;
  return BoardBest{player, q->integer(0), q->integer(1)};
}

// An empty answer has two meanings, which pruned tells apart: true when the run was found but its
// replay has been deleted, false when no row matched.
std::optional<std::string> SqliteStorage::verifiedReplay(std::int64_t id, bool* pruned) {
  Reader db(*this);
  auto q = (*db).query(Sql::VerifiedReplay);
  q->bind(1, id);
  if (pruned) *pruned = false;
  if (!q->step()) return std::nullopt;
  if (q->optionalInteger(1)) {
    if (pruned) *pruned = true;
    return std::nullopt;
  }
  return q->blob(0);
}

// Reads one page of the board, from the top or with the given player near its middle. A player
// with no best on this board gets the page from the top.
BoardView SqliteStorage::board(const std::string& board, int limit,
                               std::optional<std::int64_t> around) {
  Reader db(*this);
  BoardView view;
  view.count = boardCount(*db, board);
  std::int64_t offset = 0;
  if (around) {
    auto mine = (*db).query(Sql::BestOf);
    mine->bind(1, board).bind(2, *around);
    if (mine->step()) {
      const std::int64_t rank = rankOf(*db, board, *around, mine->integer(0), mine->integer(1));
      // With limit 10 and 200 players, rank 50 gives offset 50 - 1 - 5 = 44, so ranks 45 to 54 are
      // shown. Rank 198 would give 192 and is held to 190, which keeps the last page full; a board
      // shorter than the page starts at 0.
      offset = std::clamp<std::int64_t>(rank - 1 - limit / 2, 0,
                                        std::max<std::int64_t>(0, view.count - limit));
    }
  }
  auto q = (*db).query(Sql::BoardPage);
  q->bind(1, board).bind(2, limit).bind(3, offset);
  // Ranks follow from the position: offset 44 makes the first entry 45.
  std::int64_t rank = offset;
  while (q->step())
    view.entries.push_back({++rank, q->integer(0), q->text(1), q->integer(2), q->integer(3)});
  return view;
}

std::vector<BoardBest> SqliteStorage::bests(const std::string& board) {
  Reader db(*this);
  auto q = (*db).query(Sql::BoardBests);
  q->bind(1, board);
  std::vector<BoardBest> out;
  while (q->step()) out.push_back({q->integer(0), q->integer(1), q->integer(2)});
  return out;
}

std::vector<std::string> SqliteStorage::names(const std::vector<std::int64_t>& players) {
  Reader db(*this);
  // The answer has one slot per id in the order asked; an id with no row keeps an empty name.
  std::vector<std::string> out(players.size());
  for (std::size_t i = 0; i < players.size(); ++i) {
    auto q = (*db).query(Sql::PlayerName);
    q->bind(1, players[i]);
    if (q->step()) out[i] = q->text(0);
  }
  return out;
}

// Picks a run and leases it to the worker in one statement, under the write lock, so two workers
// in this process cannot take the same one. Nothing is returned when no run qualifies.
std::optional<Job> SqliteStorage::claim(const std::string& worker, int rules, std::int64_t now,
                                        int leaseSeconds, int maxFaults) {
  std::lock_guard lock(writeMutex_);
  SqliteTransaction transaction(writer_);
  std::optional<Job> job;
  {
    auto q = writer_.query(Sql::ClaimNext);
    // The lease is stored as its end time: now 1000 with 60 seconds runs until 1060.
    q->bind(1, worker).bind(2, now + leaseSeconds).bind(3, now).bind(4, rules).bind(5, maxFaults);
    if (!q->step()) return std::nullopt;
    job = Job{q->integer(0),
              q->text(1),
              q->integer(2),
              q->blob(3),
              static_cast<int>(q->integer(4)),
              static_cast<int>(q->integer(5))};
    // Runs the statement to its end before the commit. The columns were copied first, as the row
    // is gone after another step.
    q->run();
  }
  transaction.commit();
  return job;
}

bool SqliteStorage::renew(std::int64_t run, const std::string& worker, std::int64_t until) {
  std::lock_guard lock(writeMutex_);
  writer_.query(Sql::Renew)->bind(1, until).bind(2, run).bind(3, worker).run();
  // No changed row means that no run matched this id and worker, so the caller learns that its
  // lease was not extended.
  return sqlite3_changes(writer_.get()) == 1;
}

// Returns a run from the worker that held it and answers with the updated counts, or with nothing
// when no row matched the run and worker.
std::optional<SetbackCounts> SqliteStorage::handBack(std::int64_t run, const std::string& worker,
                                                     const Setback& setback) {
  std::lock_guard lock(writeMutex_);
  const bool counted = setback.kind != Setback::Kind::Stopped;
  auto q = writer_.query(Sql::HandBack);
  q->bind(1, run).bind(2, worker);
  // A Fault binds 1, 0, 1, a Crash 0, 1, 1 and a Stopped 0, 0, 0, so being stopped adds to neither
  // count.
  q->bind(3, setback.kind == Setback::Kind::Fault ? 1 : 0)
      .bind(4, setback.kind == Setback::Kind::Crash ? 1 : 0)
      .bind(5, counted ? 1 : 0);
  // An empty failure is passed as NULL, which keeps "no message" distinct from a text.
  if (setback.failure.empty())
    q->bindNull(6);
  else
    q->bind(6, setback.failure);
  q->bind(7, setback.retryAt);
  if (!q->step()) return std::nullopt;
  SetbackCounts counts{static_cast<int>(q->integer(0)), static_cast<int>(q->integer(1))};
  q->run();
  return counts;
}

std::int64_t SqliteStorage::capPages(std::int64_t pages) {
  std::lock_guard lock(writeMutex_);
  SqliteStatement q(writer_.get(), "PRAGMA max_page_count = " + std::to_string(pages));
  q.step();
  return q.integer(0);
}

void SqliteStorage::releaseAll() {
  std::lock_guard lock(writeMutex_);
  writer_.query(Sql::ReleaseAll)->run();
}

// Records a worker's verdict in one transaction: check the lease, look for copied inputs, demote
// later copies, then store the decision and the player's best. A run the verifier accepted can
// still be rejected here as a copy.
Finish SqliteStorage::finish(const Verdict& v, const std::string& worker, std::int64_t now,
                             std::int64_t* copyOf, std::vector<std::int64_t>* demoted) {
  std::lock_guard lock(writeMutex_);
  SqliteTransaction transaction(writer_);
  std::string board;
  std::int64_t player = 0;
  {
    auto mine = writer_.query(Sql::LeasedRun);
    mine->bind(1, v.run).bind(2, worker);
    // The lease is checked under the same lock as the decision, so a worker whose run has gone to
    // another cannot overwrite the result.
    if (!mine->step()) return Finish::Lost;
    board = mine->text(0);
    player = mine->integer(1);
  }

  Finish result = Finish::Recorded;
  std::string reason = v.reason;
  bool verified = v.verified;
  InputCopies::Judgement copies;
  const std::vector<std::int64_t> bands = game::InputSignature::bandKeys(v.inputs);
  if (verified) {
    std::vector<InputCopies::Candidate> candidates;
    auto near = writer_.query(Sql::InputCandidates);
    near->bind(1, board).bind(2, v.run).bind(3, v.course);
    // Parameters 1 to 3 are taken, so band 0 goes to parameter 4.
    for (int i = 0; i < game::InputSignature::kBands; ++i) {
      // A run without a signature still meets its course's copies.
      if (static_cast<std::size_t>(i) < bands.size())
        near->bind(i + 4, bands[static_cast<std::size_t>(i)]);
      else
        near->bindNull(i + 4);
    }
    while (near->step()) candidates.push_back({near->integer(0), near->blob(1), near->text(2)});
    copies = InputCopies::judge(v.run, v.inputs, v.course, candidates);
    if (copies.copyOf) {
      // Clearing verified sends the run to the rejecting branch below, with the reason naming the
      // run it copied.
      verified = false;
      result = Finish::Copy;
      if (copyOf) *copyOf = *copies.copyOf;
      reason = InputCopies::reason(*copies.copyOf, copies.share);
    }
  }
  if (verified) {
    // Runs acknowledged after this one that copied it lose their place
    // first (the course index holds one verified run per course).
    for (const auto& [later, share] : copies.laterCopies) {
      std::int64_t copier = 0;
      {
        auto demote = writer_.query(Sql::DemoteCopy);
        demote->bind(1, InputCopies::reason(v.run, share)).bind(2, now).bind(3, later);
        // No row came back, so there is nothing to undo for this run.
        if (!demote->step()) continue;
        copier = demote->integer(0);
      }
      // The demoted run loses its bands and its place as a best first; then the copier's best is
      // chosen again from what is left.
      writer_.query(Sql::DropBands)->bind(1, later).run();
      writer_.query(Sql::DropBest)->bind(1, board).bind(2, later).run();
      writer_.query(Sql::RetakeBest)->bind(1, board).bind(2, copier).run();
      if (demoted) demoted->push_back(later);
    }
    writer_.query(Sql::DecideVerified)
        ->bind(1, v.score)
        .bind(2, v.course)
        .bind(3, now)
        .bind(4, v.run)
        .bindBlob(5, v.inputs)
        .run();
    // Bands are stored only as a full set; a run without a signature is verified without them.
    if (bands.size() == static_cast<std::size_t>(game::InputSignature::kBands)) {
      auto insert = writer_.query(Sql::InsertBands);
      insert->bind(1, board).bind(2, v.run);
      for (int i = 0; i < game::InputSignature::kBands; ++i)
        insert->bind(i + 3, bands[static_cast<std::size_t>(i)]);
      insert->run();
    }
    // Comes after DecideVerified, so the run already counts as verified when it is weighed as the
    // player's best.
    writer_.query(Sql::KeepBest)
        ->bind(1, board)
        .bind(2, player)
        .bind(3, v.run)
        .bind(4, v.score)
        .run();
  } else {
    writer_.query(Sql::DecideRejected)->bind(1, reason).bind(2, now).bind(3, v.run).run();
  }
  // Until here nothing is final: an exception on the way leaves the demotions and the decision
  // uncommitted together.
  transaction.commit();
  return result;
}

}  // namespace server
