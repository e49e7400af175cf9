/*
 * Keeps players, boards, runs and verdicts in PostgreSQL through a fixed pool of connections. The
 * constructor migrates the schema first; after that a call borrows a connection through
 * withConnection(), which reconnects and runs the call's statements a second time when the
 * connection is lost. A run enters through submit(), is leased by claim() and renew(), and ends in
 * finish() or goes back through handBack(). Where several statements must stand or fall together a
 * PgTransaction wraps them, and leaving it without commit() undoes them. Boards' rules are cached
 * in memory, and overlapping submissions are written as one group.
 */
#include "server/PostgresStorage.hpp"

#include <algorithm>
#include <ctime>
#include <string_view>

#include "daily/DailyChallenge.hpp"
#include "daily/InputSignature.hpp"
#include "server/InputCopies.hpp"
#include "server/PgTransaction.hpp"
#include "server/SqlSession.hpp"
#include "server/StorageSql.hpp"

namespace server {

namespace {

using Sql = StorageSql;

// Any constant shared by every node: the migrations' advisory lock.
constexpr std::int64_t kMigrationLock = 0x5368617065;

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// SQLSTATEs of a database that cannot take writes now: class 53 (a full
// disk, out of memory or connections), a read-only transaction, an I/O error.
bool unavailableState(const std::string& state) {
  return state.starts_with("53") || state == "25006" || state == "58030";
}

std::int64_t rankOf(PgConnection& db, const std::string& board, std::int64_t player,
                    std::int64_t score, std::int64_t run) {
  // Ranks start at 1: with three players ahead the result is 4, with none it is 1.
  return db.exec(Sql::PlayersAhead, {board, player, score, run}).integer(0, 0) + 1;
}

std::int64_t boardCount(PgConnection& db, const std::string& board) {
  return db.exec(Sql::BoardPlayers, {board}).integer(0, 0);
}

}  // namespace

// A count of zero or less still opens one connection, since the migration below needs
// idle_.front() and an empty pool would leave every Lease waiting.
PostgresStorage::PostgresStorage(const std::string& url, int connections, bool migrate) {
  for (int i = 0; i < std::max(1, connections); ++i)
    idle_.push_back(std::make_unique<PgConnection>(url));
  this->migrate(*idle_.front(), migrate);
}

// Everything here is one transaction, so a migration that fails halfway leaves the schema and its
// version marks as they were.
void PostgresStorage::migrate(PgConnection& db, bool allowed) {
  PgTransaction transaction(db);
  // Nodes that start together queue here. The lock is held until the transaction ends, so the next
  // node counts the tables only after the first has committed and finds the work done.
  db.exec("SELECT pg_advisory_xact_lock($1)", {kMigrationLock});
  const bool empty = db.exec(Sql::TablesLike, {"%"}).integer(0, 0) == 0;
  // The version can be read only if its table exists; without the table the schema counts as
  // version 0.
  const int found = db.exec(Sql::TablesLike, {"schema_migrations"}).integer(0, 0) > 0
                        ? static_cast<int>(db.exec(Sql::SchemaVersion, {}).integer(0, 0))
                        : 0;
  // Comes before the first write, so a schema that is refused by an exception is left untouched.
  Sql::admitSchema(found, empty, allowed);
  // Returning without commit() rolls back a transaction that has only read, which also frees the
  // advisory lock.
  if (found == Sql::knownSchema()) return;
  db.exec(Sql::text(Sql::CreateMigrations, Sql::Dialect::Postgres));
  const auto migrations = Sql::migrations(Sql::Dialect::Postgres);
  for (std::size_t i = 0; i < migrations.size(); ++i) {
    // A migration's version is its place in the list plus one, so migrations[0] is version 1. New
    // ones must go at the end: one put in the middle would shift the later versions and be taken
    // for one already done.
    const auto version = static_cast<std::int64_t>(i + 1);
    if (db.exec(Sql::MigrationDone, {version}).rows() > 0) continue;
    db.exec(migrations[i]);
    // Marked in the same transaction as the migration itself, so a version is never recorded
    // without its changes, nor the other way round.
    db.exec(Sql::MarkMigration, {version, unixNow()});
  }
  transaction.commit();
}

// Blocks without a time limit until a connection is free, then takes the one returned last. A
// thread that already holds a Lease must not take a second: with a pool of one it would wait for
// itself.
PostgresStorage::Lease::Lease(PostgresStorage& owner) : owner_(owner) {
  std::unique_lock lock(owner_.mutex_);
  owner_.free_.wait(lock, [&] { return !owner_.idle_.empty(); });
  connection_ = std::move(owner_.idle_.back());
  owner_.idle_.pop_back();
}

// The inner scope gives up the mutex before the notify, so the woken thread can take it at once.
// One connection came back, so one waiter is enough.
PostgresStorage::Lease::~Lease() {
  {
    std::lock_guard lock(owner_.mutex_);
    owner_.idle_.push_back(std::move(connection_));
  }
  owner_.free_.notify_one();
}

// The lease lasts for both tries and goes back to the pool however work ends. Since work may run
// twice, whatever it writes to captured variables must be set afresh on each run. Exceptions that
// are not std::runtime_error pass through unchanged.
template <class Work>
auto PostgresStorage::withConnection(Work&& work) -> decltype(work(std::declval<PgConnection&>())) {
  Lease db(*this);
  try {
    // First try loses the connection: reconnect and go round with tries at 1. Second try loses it
    // too: the error leaves the loop. An error on a live connection, such as a broken constraint,
    // is not repeated at all.
    for (int tries = 0;; ++tries) {
      try {
        // A connection may have been returned to the pool broken by an earlier call; mending it
        // here does not use up the one repeat.
        if ((*db).broken()) (*db).reconnect();
        return work(*db);
      } catch (const PgConnection::Error& e) {
        if (!e.lost() || tries > 0) throw;
        (*db).reconnect();
      }
    }
  } catch (const PgConnection::Error& e) {
    // Callers can thus tell a database that is away or full from a statement that failed, which
    // keeps its own error type.
    if (e.lost() || unavailableState(e.state())) throw StorageUnavailable(e.what());
    throw;
  } catch (const StorageUnavailable&) {
    // Passed on as it is, so that the handler for std::runtime_error below does not wrap it again.
    throw;
  } catch (const std::runtime_error& e) {
    // reconnect() failed: the database is not there.
    throw StorageUnavailable(e.what());
  }
}

std::int64_t PostgresStorage::createPlayer(const std::string& tokenHash, std::int64_t now) {
  return withConnection([&](PgConnection& db) {
    return db.exec(Sql::InsertPlayer, {tokenHash, now}).integer(0, 0);
  });
}

std::optional<std::int64_t> PostgresStorage::createPlayerFrom(const std::string& tokenHash,
                                                              std::int64_t now,
                                                              const std::string& address,
                                                              int perDay) {
  const std::int64_t day = now / game::DailyChallenge::kSecondsPerDay;
  // The address's count and the new player commit together: if the insert fails, the count is
  // undone as well. A refusal returns before commit(), which also rolls back the forgetting of old
  // counts.
  return withConnection([&](PgConnection& db) -> std::optional<std::int64_t> {
    PgTransaction transaction(db);
    db.exec(Sql::ForgetNewPlayers, {day});
    // Another node's count of the same address waits for this row's lock and
    // then sees this one's.
    if (db.exec(Sql::CountNewPlayer, {day, address, perDay}).rows() == 0) return std::nullopt;
    const std::int64_t id = db.exec(Sql::InsertPlayer, {tokenHash, now}).integer(0, 0);
    transaction.commit();
    return id;
  });
}

std::optional<TokenOwner> PostgresStorage::tokenOwner(const std::string& tokenHash) {
  return withConnection([&](PgConnection& db) -> std::optional<TokenOwner> {
    const PgResult r = db.exec(Sql::PlayerByToken, {tokenHash});
    if (r.rows() == 0) return std::nullopt;
    // A NULL device becomes an empty string, which ProfileStore::claimDevice reads as a token not
    // yet bound to a device.
    return TokenOwner{r.integer(0, 0), r.optionalText(0, 1).value_or("")};
  });
}

namespace {

// Lets code written against SqlSession, such as ProfileStore, run its statements on the connection
// that transaction() has leased. It only borrows the connection and must not outlive that call.
class PgSession final : public SqlSession {
 public:
  explicit PgSession(PgConnection& db) : db_(db) {}
  Result run(StorageSql::Id id, const std::vector<Value>& params) override {
    std::vector<PgParam> values;
    values.reserve(params.size());
    for (const Value& v : params) {
      // An integer or a string goes over as such; whatever else the variant holds is sent as NULL.
      if (const auto* n = std::get_if<std::int64_t>(&v))
        values.emplace_back(*n);
      else if (const auto* t = std::get_if<std::string>(&v))
        values.emplace_back(*t);
      else
        values.emplace_back(std::nullopt);
    }
    const PgResult pg = db_.exec(id, values);
    Result r;
    const int columns = pg.columns();
    for (int i = 0; i < pg.rows(); ++i) {
      auto& row = r.rows.emplace_back();
      // Cells are copied out as optional text, with NULL as an empty optional, so the Result does
      // not depend on pg after the return.
      for (int c = 0; c < columns; ++c) row.push_back(pg.optionalText(i, c));
    }
    r.changed = pg.changed();
    return r;
  }

 private:
  PgConnection& db_;
};

}  // namespace

// An exception from work skips the commit, so its writes are rolled back and the exception reaches
// the caller. A plain return commits, even when work stopped early. After a lost connection work
// is called again from its start.
void PostgresStorage::transaction(bool write, const std::function<void(SqlSession&)>& work) {
  withConnection([&](PgConnection& db) {
    PgTransaction transaction(db);
    // A read sees one snapshot of the database for all its statements.
    if (!write) db.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    PgSession session(db);
    work(session);
    transaction.commit();
  });
}

bool PostgresStorage::setName(std::int64_t player, const std::string& name) {
  return withConnection([&](PgConnection& db) {
    try {
      // No changed row means that the statement's own check turned the name down.
      return db.exec(Sql::SetName, {name, player}).changed() == 1;
    } catch (const PgConnection::Error& e) {
      // Two renames to one name at once both pass the statement's check
      // (neither sees the other's), and the unique index refuses the later:
      // that name is taken, as the check would have said.
      if (e.state() == "23505") return false;
      throw;
    }
  });
}

// Returns the rules the database holds, not those asked for. If another node named the board first
// with rules 2, a call with rulesIfNew 3 inserts nothing of its own and reads back 2.
int PostgresStorage::openBoard(const std::string& board, int rulesIfNew, std::int64_t now) {
  if (const auto known = boardRules(board)) return *known;
  const int rules = withConnection([&](PgConnection& db) {
    db.exec(Sql::InsertBoard, {board, rulesIfNew, now});
    return static_cast<int>(db.exec(Sql::BoardRules, {board}).integer(0, 0));
  });
  std::lock_guard lock(rulesMutex_);
  rules_[board] = rules;
  return rules;
}

// The mutex is not held during the query, so two threads may both ask the database; they store the
// same value. A board that does not exist is not cached, because it may be opened later.
std::optional<int> PostgresStorage::boardRules(const std::string& board) {
  {
    std::lock_guard lock(rulesMutex_);
    if (const auto it = rules_.find(board); it != rules_.end()) return it->second;
  }
  const auto rules = withConnection([&](PgConnection& db) -> std::optional<int> {
    const PgResult r = db.exec(Sql::BoardRules, {board});
    if (r.rows() == 0) return std::nullopt;
    return static_cast<int>(r.integer(0, 0));
  });
  if (rules) {
    std::lock_guard lock(rulesMutex_);
    rules_[board] = *rules;
  }
  return rules;
}

bool PostgresStorage::readSchema() {
  const bool newer = withConnection([&](PgConnection& db) {
    // Strictly greater: a schema at the known version or below it gives false.
    return db.exec(Sql::SchemaVersion, {}).integer(0, 0) > Sql::knownSchema();
  });
  newerSchema_ = newer;
  return newer;
}

std::vector<std::string> PostgresStorage::boards() {
  return withConnection([&](PgConnection& db) {
    const PgResult r = db.exec(Sql::BoardIds, {});
    std::vector<std::string> out;
    for (int i = 0; i < r.rows(); ++i) out.push_back(r.text(i, 0));
    return out;
  });
}

std::int64_t PostgresStorage::pruneReplays(const std::string& board, int kept, std::int64_t now) {
  return withConnection([&](PgConnection& db) -> std::int64_t {
    return db.exec(Sql::PruneReplays, {board, now, PgParam::bytes(""), kept}).changed();
  });
}

Submitted PostgresStorage::submit(const Submission& s) {
  if (newerSchema()) throw StorageUnavailable("the database's schema is newer than this server's");
  // Group commit: submissions that arrive while one group is being written
  // wait and go into the next together, one round trip and one commit for
  // all of them.
  Pending mine{&s, {}, false, {}};
  // mine lives on this thread's stack while pending_ points to it. That holds because the function
  // does not leave before the group that took it is done.
  std::unique_lock lock(groupMutex_);
  pending_.push_back(&mine);
  // Wakes either with the work done by another thread or with nobody leading, and then this thread
  // leads. Example: A leads alone while B and C queue; when A ends, B wakes and writes B and C,
  // and C wakes to find its result.
  groupDone_.wait(lock, [&] { return mine.done || !leading_; });
  if (mine.done) {
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.result;
  }
  leading_ = true;
  std::vector<Pending*> group;
  // The swap empties pending_, so submissions that come during the write gather there for the next
  // leader. The lock is released next, or they could not queue at all.
  group.swap(pending_);
  lock.unlock();
  std::exception_ptr error;
  try {
    insertRuns(group);
  } catch (...) {
    // Caught rather than let through: the other threads of the group must still be marked done and
    // leading_ cleared, or they would wait for ever.
    error = std::current_exception();
  }
  lock.lock();
  // One error is shared by the whole group, since its rows were sent together. Once the lock is
  // released the other threads may return and their Pending objects vanish, so the leader touches
  // only its own after that.
  for (Pending* p : group) {
    p->done = true;
    p->error = error;
  }
  leading_ = false;
  lock.unlock();
  // All must wake: those of this group to return, and those queued since so that one of them
  // leads.
  groupDone_.notify_all();
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.result;
}

void PostgresStorage::insertRuns(const std::vector<Pending*>& group) {
  std::vector<std::vector<PgParam>> each;
  for (const Pending* p : group) {
    const Submission& s = *p->submission;
    each.push_back(
        {s.board, s.player, s.replayHash, PgParam::bytes(s.replay), s.claimed, s.now, s.address});
  }
  withConnection([&](PgConnection& db) {
    const std::vector<PgResult> results = db.execTogether(Sql::InsertOrKnownRun, each);
    // Results come in the order of the submissions, so index i ties each result to its own
    // Pending.
    for (std::size_t i = 0; i < group.size(); ++i) {
      const PgResult& r = results[i];
      const Submission& s = *group[i]->submission;
      if (r.rows() == 1) {
        // A PostgreSQL boolean reads as "t" or "f" in text form. It is true only for a run that
        // this statement stored; the branch below gives false for a run already there.
        group[i]->result = {r.integer(0, 0), r.text(0, 2) == "t", r.text(0, 1)};
      } else {
        // The same bytes committed by another node after this statement's
        // snapshot: read them now.
        const PgResult known = db.exec(Sql::KnownRun, {s.board, s.player, s.replayHash});
        group[i]->result = {known.integer(0, 0), false, known.text(0, 1)};
      }
    }
  });
}

Spending PostgresStorage::spending(const std::string& board, std::int64_t player,
                                   const std::string& address) {
  return withConnection([&](PgConnection& db) {
    const PgResult r = db.exec(Sql::Spending, {board, player, address});
    return Spending{r.integer(0, 0), r.integer(0, 1), r.integer(0, 2), r.integer(0, 3),
                    r.integer(0, 4)};
  });
}

void PostgresStorage::charge(std::int64_t run, std::int64_t cpuMs) {
  withConnection([&](PgConnection& db) { db.exec(Sql::ChargeRun, {cpuMs, run}); });
}

std::optional<RunInfo> PostgresStorage::run(std::int64_t id) { return readRun(id, false); }

std::optional<RunInfo> PostgresStorage::runCounted(std::int64_t id) { return readRun(id, true); }

// run() stops after one statement; runCounted() also asks for the board's player count and, for a
// verified run with a score, its rank.
std::optional<RunInfo> PostgresStorage::readRun(std::int64_t id, bool counted) {
  return withConnection([&](PgConnection& db) -> std::optional<RunInfo> {
    const PgResult r = db.exec(Sql::RunById, {id});
    if (r.rows() == 0) return std::nullopt;
    RunInfo info;
    info.id = id;
    info.board = r.text(0, 0);
    info.player = r.integer(0, 1);
    info.claimed = r.integer(0, 2);
    info.status = r.text(0, 3);
    info.score = r.optionalInteger(0, 4);
    info.reason = r.optionalText(0, 5);
    info.faults = static_cast<int>(r.integer(0, 6));
    info.failure = r.optionalText(0, 7);
    // Not a stored status but worked out here: a run still waiting or leased whose faults have
    // reached kHeldAfterFaults. A run with a verdict is never held, however many faults it had.
    info.held =
        (info.status == "queued" || info.status == "claimed") && info.faults >= kHeldAfterFaults;
    if (!counted) return info;
    info.boardCount = boardCount(db, info.board);
    if (info.status == "verified" && info.score)
      info.rank = rankOf(db, info.board, info.player, *info.score, id);
    return info;
  });
}

std::optional<BoardBest> PostgresStorage::bestOf(const std::string& board, std::int64_t player) {
  return withConnection([&](PgConnection& db) -> std::optional<BoardBest> {
    const PgResult r = db.exec(Sql::BestOf, {board, player});
    if (r.rows() != 1) return std::nullopt;
    return BoardBest{player, r.integer(0, 0), r.integer(0, 1)};
  });
}

std::optional<std::string> PostgresStorage::verifiedReplay(std::int64_t id, bool* pruned) {
  return withConnection([&](PgConnection& db) -> std::optional<std::string> {
    const PgResult r = db.exec(Sql::VerifiedReplay, {id});
    // Set on every path, so the caller can tell the two empty answers apart: false when no row was
    // found, true when the row is there but its replay was pruned.
    if (pruned) *pruned = false;
    if (r.rows() == 0) return std::nullopt;
    if (!r.null(0, 1)) {
      if (pruned) *pruned = true;
      return std::nullopt;
    }
    return r.bytes(0, 0);
  });
}

BoardView PostgresStorage::board(const std::string& board, int limit,
                                 std::optional<std::int64_t> around) {
  return withConnection([&](PgConnection& db) {
    BoardView view;
    view.count = boardCount(db, board);
    std::int64_t offset = 0;
    if (around) {
      const PgResult mine = db.exec(Sql::BestOf, {board, *around});
      if (mine.rows() == 1) {
        const std::int64_t rank =
            rankOf(db, board, *around, mine.integer(0, 0), mine.integer(0, 1));
        // Puts the player near the middle of the page. With 100 players and a limit of 10, rank 50
        // gives 50 - 1 - 5 = 44, so the page shows ranks 45 to 54. Rank 98 gives 92, cut to 90 so
        // the page stays full; rank 2 gives -4, raised to 0. The inner max keeps the upper bound
        // from going below 0 on a short board, which std::clamp does not allow.
        offset = std::clamp<std::int64_t>(rank - 1 - limit / 2, 0,
                                          std::max<std::int64_t>(0, view.count - limit));
      }
    }
    const PgResult r = db.exec(Sql::BoardPage, {board, limit, offset});
    for (int i = 0; i < r.rows(); ++i)
      view.entries.push_back(
          {offset + i + 1, r.integer(i, 0), r.text(i, 1), r.integer(i, 2), r.integer(i, 3)});
    return view;
  });
}

std::vector<BoardBest> PostgresStorage::bests(const std::string& board) {
  return withConnection([&](PgConnection& db) {
    const PgResult r = db.exec(Sql::BoardBests, {board});
    std::vector<BoardBest> out;
    out.reserve(static_cast<std::size_t>(r.rows()));
    for (int i = 0; i < r.rows(); ++i)
      out.push_back({r.integer(i, 0), r.integer(i, 1), r.integer(i, 2)});
    return out;
  });
}

// The answer lines up with players by index. An id without a row keeps an empty name, and an id
// given twice is filled in at both places.
std::vector<std::string> PostgresStorage::names(const std::vector<std::int64_t>& players) {
  std::vector<std::string> out(players.size());
  if (players.empty()) return out;
  // Builds a PostgreSQL array literal, {3,8} for the ids 3 and 8, so one statement serves a list
  // of any length. Numbers need no quoting in it.
  std::string ids = "{";
  for (const auto id : players) {
    if (ids.size() > 1) ids += ',';
    ids += std::to_string(id);
  }
  ids += '}';
  return withConnection([&](PgConnection& db) {
    const PgResult r = db.exec(Sql::PlayerNames, {ids});
    for (int i = 0; i < r.rows(); ++i) {
      const std::int64_t id = r.integer(i, 0);
      for (std::size_t k = 0; k < players.size(); ++k)
        if (players[k] == id) out[k] = r.text(i, 1);
    }
    return out;
  });
}

void PostgresStorage::announce(std::string_view channel, std::int64_t id) {
  withConnection([&](PgConnection& db) { db.exec(Sql::Notify, {std::string(channel), id}); });
}

std::optional<Job> PostgresStorage::claim(const std::string& worker, int rules, std::int64_t now,
                                          int leaseSeconds, int maxFaults) {
  return withConnection([&](PgConnection& db) -> std::optional<Job> {
    // The lease is stored as the moment it ends: claimed at 1000 for 60 seconds, it runs to 1060
    // unless renew() moves it.
    const PgResult r = db.exec(Sql::ClaimNext, {worker, now + leaseSeconds, now, rules, maxFaults});
    if (r.rows() == 0) return std::nullopt;
    return Job{r.integer(0, 0),
               r.text(0, 1),
               r.integer(0, 2),
               r.bytes(0, 3),
               static_cast<int>(r.integer(0, 4)),
               static_cast<int>(r.integer(0, 5))};
  });
}

bool PostgresStorage::renew(std::int64_t run, const std::string& worker, std::int64_t until) {
  return withConnection([&](PgConnection& db) {
    // False when no row matched this run and worker; the caller must then not count on its lease.
    return db.exec(Sql::Renew, {until, run, worker}).changed() == 1;
  });
}

std::optional<SetbackCounts> PostgresStorage::handBack(std::int64_t run, const std::string& worker,
                                                       const Setback& setback) {
  const bool counted = setback.kind != Setback::Kind::Stopped;
  return withConnection([&](PgConnection& db) -> std::optional<SetbackCounts> {
    // The kind becomes three flags: a Fault sends 1, 0, 1, a Crash 0, 1, 1 and Stopped 0, 0, 0, so
    // a plain stop is not counted against the run. No row back means that nothing was handed back.
    const PgResult r = db.exec(
        Sql::HandBack, {run, worker, setback.kind == Setback::Kind::Fault ? 1 : 0,
                        setback.kind == Setback::Kind::Crash ? 1 : 0, counted ? 1 : 0,
                        setback.failure.empty() ? PgParam(std::nullopt) : PgParam(setback.failure),
                        setback.retryAt});
    if (r.rows() == 0) return std::nullopt;
    return SetbackCounts{static_cast<int>(r.integer(0, 0)), static_cast<int>(r.integer(0, 1))};
  });
}

Finish PostgresStorage::finish(const Verdict& v, const std::string& worker, std::int64_t now,
                               std::int64_t* copyOf, std::vector<std::int64_t>* demoted) {
  return withConnection([&](PgConnection& db) {
    PgTransaction transaction(db);
    const PgResult mine = db.exec(Sql::LeasedRun, {v.run, worker});
    // The worker no longer holds the run, so its verdict is dropped before anything is written.
    if (mine.rows() == 0) return Finish::Lost;
    const std::string board = mine.text(0, 0);
    const std::int64_t player = mine.integer(0, 1);
    // One verdict at a time per board, so the copy check below sees every
    // verified run of the board.
    db.exec(Sql::LockBoard, {board});

    // Recorded also covers a verdict that came in as rejected; Copy is returned only when the copy
    // check below overturned a verified one.
    Finish result = Finish::Recorded;
    bool verified = v.verified;
    std::string reason = v.reason;
    InputCopies::Judgement copies;
    const std::vector<std::int64_t> bands = game::InputSignature::bandKeys(v.inputs);
    if (verified) {
      std::vector<PgParam> params = {board, v.run, v.course};
      // The statement has a fixed number of band parameters, so a short or empty list is filled up
      // with NULLs to kBands.
      for (int i = 0; i < game::InputSignature::kBands; ++i) {
        // A run without a signature still meets its course's copies.
        if (static_cast<std::size_t>(i) < bands.size())
          params.emplace_back(bands[static_cast<std::size_t>(i)]);
        else
          params.emplace_back(std::nullopt);
      }
      const PgResult near = db.exec(Sql::InputCandidates, params);
      std::vector<InputCopies::Candidate> candidates;
      for (int i = 0; i < near.rows(); ++i)
        candidates.push_back({near.integer(i, 0),
                              near.null(i, 1) ? std::string() : near.bytes(i, 1), near.text(i, 2)});
      copies = InputCopies::judge(v.run, v.inputs, v.course, candidates);
      if (copies.copyOf) {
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
        const PgResult copier =
            db.exec(Sql::DemoteCopy, {InputCopies::reason(v.run, share), now, later});
        // The statement demoted nothing, so there is no place to take back and nobody to tell.
        if (copier.rows() != 1) continue;
        db.exec(Sql::DropBands, {later});
        // The copier's best is removed before RetakeBest runs for its player. Example: run 15 was
        // verified first but copies run 12; when 12 is decided, 15 loses its bands and its best,
        // and only then is 12 recorded as verified.
        db.exec(Sql::DropBest, {board, later});
        db.exec(Sql::RetakeBest, {board, copier.integer(0, 0)});
        db.exec(Sql::Notify, {std::string(kVerdictChannel), later});
        if (demoted) demoted->push_back(later);
      }
      db.exec(Sql::DecideVerified, {v.score, v.course, now, v.run, PgParam::bytes(v.inputs)});
      // Only a complete signature is stored, since InsertBands takes exactly kBands keys.
      if (bands.size() == static_cast<std::size_t>(game::InputSignature::kBands)) {
        std::vector<PgParam> params = {board, v.run};
        for (std::int64_t key : bands) params.emplace_back(key);
        db.exec(Sql::InsertBands, params);
      }
      db.exec(Sql::KeepBest, {board, player, v.run, v.score});
    } else {
      db.exec(Sql::DecideRejected, {reason, now, v.run});
    }
    // The other nodes' rank indexes and waiters hear of it at the commit.
    db.exec(Sql::Notify, {std::string(kVerdictChannel), v.run});
    transaction.commit();
    return result;
  });
}

}  // namespace server
