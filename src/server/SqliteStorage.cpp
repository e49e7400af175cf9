#include "server/SqliteStorage.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "daily/InputSignature.hpp"
#include "server/InputCopies.hpp"
#include "server/SqliteStatement.hpp"
#include "server/SqliteTransaction.hpp"

namespace server {

namespace {

// Numbered migrations: entry i brings the schema to version i + 1. Append
// only; a released entry never changes.
constexpr std::array<std::string_view, 2> kMigrations = {
    R"sql(
CREATE TABLE players(
  id INTEGER PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL);
CREATE TABLE boards(
  id TEXT PRIMARY KEY,
  rules INTEGER NOT NULL,
  opened INTEGER NOT NULL);
CREATE TABLE runs(
  id INTEGER PRIMARY KEY,
  board TEXT NOT NULL REFERENCES boards(id),
  player INTEGER NOT NULL REFERENCES players(id),
  replay_hash TEXT NOT NULL,
  replay BLOB NOT NULL,
  claimed INTEGER NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('queued', 'claimed', 'verified', 'rejected')),
  score INTEGER,
  reason TEXT,
  course TEXT,
  submitted INTEGER NOT NULL,
  decided INTEGER,
  lease_owner TEXT,
  lease_until INTEGER,
  attempts INTEGER NOT NULL DEFAULT 0,
  UNIQUE(board, player, replay_hash));
CREATE INDEX runs_pending ON runs(id) WHERE status IN ('queued', 'claimed');
CREATE UNIQUE INDEX runs_course ON runs(board, course) WHERE status = 'verified';
CREATE TABLE bests(
  board TEXT NOT NULL,
  player INTEGER NOT NULL REFERENCES players(id),
  run INTEGER NOT NULL REFERENCES runs(id),
  score INTEGER NOT NULL,
  PRIMARY KEY(board, player));
CREATE INDEX bests_rank ON bests(board, score DESC, run);
)sql",
    // Copies judged by their inputs: each verified run's input signature,
    // and its bands (InputSignature::bandKeys), the index a new run's
    // candidates come from.
    R"sql(
ALTER TABLE runs ADD COLUMN inputs BLOB;
CREATE TABLE run_inputs(
  board TEXT NOT NULL,
  band INTEGER NOT NULL,
  run INTEGER NOT NULL REFERENCES runs(id),
  PRIMARY KEY(board, band, run)) WITHOUT ROWID;
CREATE INDEX run_inputs_run ON run_inputs(run);
)sql",
};

// The verified runs of a board that share a band with a signature, or its
// course, earliest first: ?1 board, ?2 the run, ?3 its course, ?4.. the bands.
std::string candidatesSql() {
  std::string sql =
      "SELECT r.id, r.inputs, r.course FROM runs r WHERE r.board = ?1 AND "
      "r.status = 'verified' AND r.id <> ?2 AND (r.course = ?3 OR r.id IN (SELECT run FROM "
      "run_inputs WHERE board = ?1 AND band IN (";
  for (int i = 0; i < game::InputSignature::kBands; ++i)
    sql += (i ? ", ?" : "?") + std::to_string(i + 4);
  return sql + "))) ORDER BY r.id LIMIT " + std::to_string(InputCopies::kMaxCandidates);
}

// 1 + the players (other than the run's own) whose best beats (score, run):
// higher, or equal and earlier.
std::int64_t rankOf(SqliteConnection& db, const std::string& board, std::int64_t player,
                    std::int64_t score, std::int64_t run) {
  SqliteStatement q(db.get(),
                    "SELECT COUNT(*) FROM bests WHERE board = ?1 AND player <> ?2 AND "
                    "(score > ?3 OR (score = ?3 AND run < ?4))");
  q.bind(1, board).bind(2, player).bind(3, score).bind(4, run);
  q.step();
  return q.integer(0) + 1;
}

std::int64_t boardCount(SqliteConnection& db, const std::string& board) {
  SqliteStatement q(db.get(), "SELECT COUNT(*) FROM bests WHERE board = ?1");
  q.bind(1, board);
  q.step();
  return q.integer(0);
}

}  // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path& file, int readers) : writer_(file) {
  migrate();
  for (int i = 0; i < std::max(1, readers); ++i)
    readers_.push_back(std::make_unique<SqliteConnection>(file));
}

void SqliteStorage::migrate() {
  std::lock_guard lock(writeMutex_);
  writer_.exec(
      "CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, applied INTEGER "
      "NOT NULL)");
  for (std::size_t i = 0; i < kMigrations.size(); ++i) {
    const auto version = static_cast<std::int64_t>(i + 1);
    SqliteTransaction transaction(writer_);
    SqliteStatement done(writer_.get(), "SELECT 1 FROM schema_migrations WHERE version = ?1");
    done.bind(1, version);
    if (done.step()) continue;
    writer_.exec(kMigrations[i]);
    SqliteStatement mark(writer_.get(),
                         "INSERT INTO schema_migrations(version, applied) "
                         "VALUES(?1, CAST(strftime('%s','now') AS INTEGER))");
    mark.bind(1, version).run();
    transaction.commit();
  }
}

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
  owner_.readerFree_.notify_one();
}

std::int64_t SqliteStorage::createPlayer(const std::string& tokenHash, std::int64_t now) {
  std::lock_guard lock(writeMutex_);
  SqliteStatement q(writer_.get(), "INSERT INTO players(token_hash, created) VALUES(?1, ?2)");
  q.bind(1, tokenHash).bind(2, now).run();
  return sqlite3_last_insert_rowid(writer_.get());
}

std::optional<std::int64_t> SqliteStorage::playerByToken(const std::string& tokenHash) {
  Reader db(*this);
  SqliteStatement q((*db).get(), "SELECT id FROM players WHERE token_hash = ?1");
  q.bind(1, tokenHash);
  if (!q.step()) return std::nullopt;
  return q.integer(0);
}

void SqliteStorage::setName(std::int64_t player, const std::string& name) {
  std::lock_guard lock(writeMutex_);
  SqliteStatement q(writer_.get(), "UPDATE players SET name = ?1 WHERE id = ?2");
  q.bind(1, name).bind(2, player).run();
}

int SqliteStorage::openBoard(const std::string& board, int rulesIfNew, std::int64_t now) {
  if (auto rules = boardRules(board)) return *rules;
  std::lock_guard lock(writeMutex_);
  SqliteStatement insert(writer_.get(),
                         "INSERT INTO boards(id, rules, opened) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(id) DO NOTHING");
  insert.bind(1, board).bind(2, rulesIfNew).bind(3, now).run();
  SqliteStatement q(writer_.get(), "SELECT rules FROM boards WHERE id = ?1");
  q.bind(1, board);
  q.step();
  return static_cast<int>(q.integer(0));
}

std::optional<int> SqliteStorage::boardRules(const std::string& board) {
  Reader db(*this);
  SqliteStatement q((*db).get(), "SELECT rules FROM boards WHERE id = ?1");
  q.bind(1, board);
  if (!q.step()) return std::nullopt;
  return static_cast<int>(q.integer(0));
}

Submitted SqliteStorage::submit(const Submission& s) {
  // Group commit: submissions that arrive while one transaction is being
  // written wait and go into the next one together, so under load one fsync
  // acknowledges many runs instead of each waiting for its own.
  Pending mine{&s, {}, false, {}};
  std::unique_lock lock(groupMutex_);
  pending_.push_back(&mine);
  groupDone_.wait(lock, [&] { return mine.done || !leading_; });
  if (mine.done) {
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.result;
  }
  leading_ = true;
  std::vector<Pending*> group;
  group.swap(pending_);
  lock.unlock();
  std::exception_ptr error;
  try {
    std::lock_guard write(writeMutex_);
    SqliteTransaction transaction(writer_);
    for (Pending* p : group) p->result = insertRun(*p->submission);
    transaction.commit();
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  for (Pending* p : group) {
    p->done = true;
    p->error = error;
  }
  leading_ = false;
  lock.unlock();
  groupDone_.notify_all();
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.result;
}

Submitted SqliteStorage::insertRun(const Submission& s) {
  SqliteStatement known(writer_.get(),
                        "SELECT id, status FROM runs WHERE board = ?1 AND player = ?2 AND "
                        "replay_hash = ?3");
  known.bind(1, s.board).bind(2, s.player).bind(3, s.replayHash);
  if (known.step()) return {known.integer(0), false, known.text(1)};
  SqliteStatement insert(writer_.get(),
                         "INSERT INTO runs(board, player, replay_hash, replay, claimed, status, "
                         "submitted) VALUES(?1, ?2, ?3, ?4, ?5, 'queued', ?6)");
  insert.bind(1, s.board)
      .bind(2, s.player)
      .bind(3, s.replayHash)
      .bindBlob(4, s.replay)
      .bind(5, s.claimed)
      .bind(6, s.now)
      .run();
  return {sqlite3_last_insert_rowid(writer_.get()), true, "queued"};
}

std::optional<RunInfo> SqliteStorage::run(std::int64_t id) {
  Reader db(*this);
  SqliteStatement q((*db).get(),
                    "SELECT board, player, claimed, status, score, reason FROM runs WHERE id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  RunInfo info;
  info.id = id;
  info.board = q.text(0);
  info.player = q.integer(1);
  info.claimed = q.integer(2);
  info.status = q.text(3);
  info.score = q.optionalInteger(4);
  info.reason = q.optionalText(5);
  info.boardCount = boardCount(*db, info.board);
  if (info.status == "verified" && info.score)
    info.rank = rankOf(*db, info.board, info.player, *info.score, id);
  return info;
}

std::optional<std::string> SqliteStorage::verifiedReplay(std::int64_t id) {
  Reader db(*this);
  SqliteStatement q((*db).get(), "SELECT replay FROM runs WHERE id = ?1 AND status = 'verified'");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return q.blob(0);
}

BoardView SqliteStorage::board(const std::string& board, int limit,
                               std::optional<std::int64_t> around) {
  Reader db(*this);
  BoardView view;
  view.count = boardCount(*db, board);
  std::int64_t offset = 0;
  if (around) {
    SqliteStatement mine((*db).get(),
                         "SELECT score, run FROM bests WHERE board = ?1 AND player = ?2");
    mine.bind(1, board).bind(2, *around);
    if (mine.step()) {
      const std::int64_t rank = rankOf(*db, board, *around, mine.integer(0), mine.integer(1));
      offset = std::clamp<std::int64_t>(rank - 1 - limit / 2, 0,
                                        std::max<std::int64_t>(0, view.count - limit));
    }
  }
  SqliteStatement q((*db).get(),
                    "SELECT b.player, p.name, b.score, b.run FROM bests b JOIN players p ON "
                    "p.id = b.player WHERE b.board = ?1 ORDER BY b.score DESC, b.run ASC "
                    "LIMIT ?2 OFFSET ?3");
  q.bind(1, board).bind(2, limit).bind(3, offset);
  std::int64_t rank = offset;
  while (q.step())
    view.entries.push_back({++rank, q.integer(0), q.text(1), q.integer(2), q.integer(3)});
  return view;
}

std::optional<Job> SqliteStorage::claim(const std::string& worker, int rules, std::int64_t now,
                                        int leaseSeconds) {
  std::lock_guard lock(writeMutex_);
  SqliteTransaction transaction(writer_);
  SqliteStatement next(
      writer_.get(),
      "SELECT r.id, r.board, r.claimed, r.replay, r.attempts FROM runs r JOIN boards b ON "
      "b.id = r.board WHERE r.status IN ('queued', 'claimed') AND "
      "(r.status = 'queued' OR r.lease_until < ?1) AND b.rules = ?2 "
      "ORDER BY r.id LIMIT 1");
  next.bind(1, now).bind(2, rules);
  if (!next.step()) return std::nullopt;
  Job job{next.integer(0), next.text(1), next.integer(2), next.blob(3),
          static_cast<int>(next.integer(4)) + 1};
  SqliteStatement take(writer_.get(),
                       "UPDATE runs SET status = 'claimed', lease_owner = ?1, lease_until = ?2, "
                       "attempts = attempts + 1 WHERE id = ?3");
  take.bind(1, worker).bind(2, now + leaseSeconds).bind(3, job.run).run();
  transaction.commit();
  return job;
}

bool SqliteStorage::renew(std::int64_t run, const std::string& worker, std::int64_t until) {
  std::lock_guard lock(writeMutex_);
  SqliteStatement q(writer_.get(),
                    "UPDATE runs SET lease_until = ?1 WHERE id = ?2 AND status = 'claimed' AND "
                    "lease_owner = ?3");
  q.bind(1, until).bind(2, run).bind(3, worker).run();
  return sqlite3_changes(writer_.get()) == 1;
}

void SqliteStorage::release(std::int64_t run, const std::string& worker) {
  std::lock_guard lock(writeMutex_);
  SqliteStatement q(writer_.get(),
                    "UPDATE runs SET status = 'queued', lease_owner = NULL, lease_until = NULL "
                    "WHERE id = ?1 AND status = 'claimed' AND lease_owner = ?2");
  q.bind(1, run).bind(2, worker).run();
}

void SqliteStorage::releaseAll() {
  std::lock_guard lock(writeMutex_);
  writer_.exec(
      "UPDATE runs SET status = 'queued', lease_owner = NULL, lease_until = NULL "
      "WHERE status = 'claimed'");
}

Finish SqliteStorage::finish(const Verdict& v, const std::string& worker, std::int64_t now,
                             std::int64_t* copyOf) {
  std::lock_guard lock(writeMutex_);
  SqliteTransaction transaction(writer_);
  SqliteStatement mine(writer_.get(),
                       "SELECT board, player FROM runs WHERE id = ?1 AND status = 'claimed' AND "
                       "lease_owner = ?2");
  mine.bind(1, v.run).bind(2, worker);
  if (!mine.step()) return Finish::Lost;
  const std::string board = mine.text(0);
  const std::int64_t player = mine.integer(1);

  Finish result = Finish::Recorded;
  std::string reason = v.reason;
  bool verified = v.verified;
  InputCopies::Judgement copies;
  const std::vector<std::int64_t> bands = game::InputSignature::bandKeys(v.inputs);
  if (verified) {
    SqliteStatement near(writer_.get(), candidatesSql());
    near.bind(1, board).bind(2, v.run).bind(3, v.course);
    for (std::size_t i = 0; i < bands.size(); ++i) near.bind(static_cast<int>(i) + 4, bands[i]);
    for (std::size_t i = bands.size(); i < static_cast<std::size_t>(game::InputSignature::kBands);
         ++i)
      near.bindNull(static_cast<int>(i) + 4);
    std::vector<InputCopies::Candidate> candidates;
    while (near.step()) candidates.push_back({near.integer(0), near.blob(1), near.text(2)});
    copies = InputCopies::judge(v.run, v.inputs, v.course, candidates);
    if (copies.copyOf) {
      verified = false;
      result = Finish::Copy;
      if (copyOf) *copyOf = *copies.copyOf;
      reason = InputCopies::reason(*copies.copyOf, copies.share);
    }
  }
  // Runs acknowledged after this one that copied it lose their place first
  // (the course index holds one verified run per course).
  if (verified)
    for (const auto& [later, share] : copies.laterCopies) demoteCopy(later, v.run, share, now);
  SqliteStatement decide(writer_.get(),
                         "UPDATE runs SET status = ?1, score = ?2, reason = ?3, course = ?4, "
                         "decided = ?5, lease_owner = NULL, lease_until = NULL, inputs = ?7 "
                         "WHERE id = ?6");
  decide.bind(1, std::string_view(verified ? "verified" : "rejected"));
  if (verified) {
    decide.bind(2, v.score).bindNull(3).bind(4, v.course).bindBlob(7, v.inputs);
  } else {
    decide.bindNull(2).bind(3, reason).bindNull(4).bindNull(7);
  }
  decide.bind(5, now).bind(6, v.run).run();
  if (verified) {
    if (!bands.empty()) {
      std::string sql = "INSERT OR IGNORE INTO run_inputs(board, band, run) VALUES";
      for (std::size_t i = 0; i < bands.size(); ++i)
        sql += (i ? ", (?1, ?" : " (?1, ?") + std::to_string(i + 3) + ", ?2)";
      SqliteStatement band(writer_.get(), sql);
      band.bind(1, board).bind(2, v.run);
      for (std::size_t i = 0; i < bands.size(); ++i) band.bind(static_cast<int>(i) + 3, bands[i]);
      band.run();
    }
    SqliteStatement best(writer_.get(),
                         "INSERT INTO bests(board, player, run, score) VALUES(?1, ?2, ?3, ?4) "
                         "ON CONFLICT(board, player) DO UPDATE SET run = excluded.run, "
                         "score = excluded.score WHERE excluded.score > bests.score OR "
                         "(excluded.score = bests.score AND excluded.run < bests.run)");
    best.bind(1, board).bind(2, player).bind(3, v.run).bind(4, v.score).run();
  }
  transaction.commit();
  return result;
}

void SqliteStorage::demoteCopy(std::int64_t run, std::int64_t of, double share, std::int64_t now) {
  SqliteStatement who(writer_.get(), "SELECT board, player FROM runs WHERE id = ?1");
  who.bind(1, run);
  if (!who.step()) return;
  const std::string board = who.text(0);
  const std::int64_t player = who.integer(1);
  SqliteStatement reject(writer_.get(),
                         "UPDATE runs SET status = 'rejected', score = NULL, reason = ?1, "
                         "course = NULL, inputs = NULL, decided = ?2 WHERE id = ?3");
  reject.bind(1, InputCopies::reason(of, share)).bind(2, now).bind(3, run).run();
  SqliteStatement unband(writer_.get(), "DELETE FROM run_inputs WHERE run = ?1");
  unband.bind(1, run).run();
  // The player's best comes again from the verified runs left.
  SqliteStatement drop(writer_.get(), "DELETE FROM bests WHERE board = ?1 AND run = ?2");
  drop.bind(1, board).bind(2, run).run();
  SqliteStatement best(writer_.get(),
                       "INSERT INTO bests(board, player, run, score) SELECT board, player, id, "
                       "score FROM runs WHERE board = ?1 AND player = ?2 AND status = 'verified' "
                       "ORDER BY score DESC, id ASC LIMIT 1 ON CONFLICT(board, player) DO NOTHING");
  best.bind(1, board).bind(2, player).run();
}

}  // namespace server
