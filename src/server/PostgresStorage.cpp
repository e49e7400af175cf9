#include "server/PostgresStorage.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "server/PgTransaction.hpp"

namespace server {

namespace {

// Numbered migrations: entry i brings the schema to version i + 1. Append
// only; a released entry never changes.
constexpr std::array<std::string_view, 1> kMigrations = {
    R"sql(
CREATE TABLE players(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL DEFAULT '',
  created BIGINT NOT NULL);
CREATE TABLE boards(
  id TEXT PRIMARY KEY,
  rules INTEGER NOT NULL,
  opened BIGINT NOT NULL);
CREATE TABLE runs(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  board TEXT NOT NULL REFERENCES boards(id),
  player BIGINT NOT NULL REFERENCES players(id),
  replay_hash TEXT NOT NULL,
  replay BYTEA NOT NULL,
  claimed BIGINT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('queued', 'claimed', 'verified', 'rejected')),
  score BIGINT,
  reason TEXT,
  course TEXT,
  submitted BIGINT NOT NULL,
  decided BIGINT,
  lease_owner TEXT,
  lease_until BIGINT,
  attempts INTEGER NOT NULL DEFAULT 0,
  UNIQUE(board, player, replay_hash));
CREATE INDEX runs_pending ON runs(id) WHERE status IN ('queued', 'claimed');
CREATE UNIQUE INDEX runs_course ON runs(board, course) WHERE status = 'verified';
CREATE TABLE bests(
  board TEXT NOT NULL,
  player BIGINT NOT NULL REFERENCES players(id),
  run BIGINT NOT NULL REFERENCES runs(id),
  score BIGINT NOT NULL,
  PRIMARY KEY(board, player));
CREATE INDEX bests_rank ON bests(board, score DESC, run);
)sql",
};

// Any constant shared by every node: the migrations' advisory lock.
constexpr std::int64_t kMigrationLock = 0x5368617065;

std::int64_t rankOf(PgConnection& db, const std::string& board, std::int64_t player,
                    std::int64_t score, std::int64_t run) {
  return db.exec(
               "SELECT COUNT(*) FROM bests WHERE board = $1 AND player <> $2 AND "
               "(score > $3 OR (score = $3 AND run < $4))",
               {board, player, score, run})
             .integer(0, 0) +
         1;
}

std::int64_t boardCount(PgConnection& db, const std::string& board) {
  return db.exec("SELECT COUNT(*) FROM bests WHERE board = $1", {board}).integer(0, 0);
}

}  // namespace

PostgresStorage::PostgresStorage(const std::string& url, int connections) {
  for (int i = 0; i < std::max(1, connections); ++i)
    idle_.push_back(std::make_unique<PgConnection>(url));
  migrate(*idle_.front());
}

void PostgresStorage::migrate(PgConnection& db) {
  PgTransaction transaction(db);
  db.exec("SELECT pg_advisory_xact_lock($1)", {kMigrationLock});
  db.exec(
      "CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, applied BIGINT "
      "NOT NULL)");
  for (std::size_t i = 0; i < kMigrations.size(); ++i) {
    const auto version = static_cast<std::int64_t>(i + 1);
    if (db.exec("SELECT 1 FROM schema_migrations WHERE version = $1", {version}).rows() > 0)
      continue;
    db.exec(kMigrations[i]);
    db.exec(
        "INSERT INTO schema_migrations(version, applied) "
        "VALUES($1, EXTRACT(EPOCH FROM now())::BIGINT)",
        {version});
  }
  transaction.commit();
}

PostgresStorage::Lease::Lease(PostgresStorage& owner) : owner_(owner) {
  {
    std::unique_lock lock(owner_.mutex_);
    owner_.free_.wait(lock, [&] { return !owner_.idle_.empty(); });
    connection_ = std::move(owner_.idle_.back());
    owner_.idle_.pop_back();
  }
  connection_->healthy();
}

PostgresStorage::Lease::~Lease() {
  {
    std::lock_guard lock(owner_.mutex_);
    owner_.idle_.push_back(std::move(connection_));
  }
  owner_.free_.notify_one();
}

std::int64_t PostgresStorage::createPlayer(const std::string& tokenHash, std::int64_t now) {
  Lease db(*this);
  return (*db)
      .exec("INSERT INTO players(token_hash, created) VALUES($1, $2) RETURNING id",
            {tokenHash, now})
      .integer(0, 0);
}

std::optional<std::int64_t> PostgresStorage::playerByToken(const std::string& tokenHash) {
  Lease db(*this);
  const PgResult r = (*db).exec("SELECT id FROM players WHERE token_hash = $1", {tokenHash});
  if (r.rows() == 0) return std::nullopt;
  return r.integer(0, 0);
}

void PostgresStorage::setName(std::int64_t player, const std::string& name) {
  Lease db(*this);
  (*db).exec("UPDATE players SET name = $1 WHERE id = $2", {name, player});
}

int PostgresStorage::openBoard(const std::string& board, int rulesIfNew, std::int64_t now) {
  Lease db(*this);
  (*db).exec("INSERT INTO boards(id, rules, opened) VALUES($1, $2, $3) ON CONFLICT (id) DO NOTHING",
             {board, rulesIfNew, now});
  return static_cast<int>(
      (*db).exec("SELECT rules FROM boards WHERE id = $1", {board}).integer(0, 0));
}

std::optional<int> PostgresStorage::boardRules(const std::string& board) {
  Lease db(*this);
  const PgResult r = (*db).exec("SELECT rules FROM boards WHERE id = $1", {board});
  if (r.rows() == 0) return std::nullopt;
  return static_cast<int>(r.integer(0, 0));
}

Submitted PostgresStorage::submit(const Submission& s) {
  Lease db(*this);
  const PgResult inserted = (*db).exec(
      "INSERT INTO runs(board, player, replay_hash, replay, claimed, status, submitted) "
      "VALUES($1, $2, $3, $4, $5, 'queued', $6) "
      "ON CONFLICT (board, player, replay_hash) DO NOTHING RETURNING id",
      {s.board, s.player, s.replayHash, PgParam::bytes(s.replay), s.claimed, s.now});
  if (inserted.rows() == 1) return {inserted.integer(0, 0), true, "queued"};
  const PgResult known = (*db).exec(
      "SELECT id, status FROM runs WHERE board = $1 AND player = $2 AND "
      "replay_hash = $3",
      {s.board, s.player, s.replayHash});
  return {known.integer(0, 0), false, known.text(0, 1)};
}

std::optional<RunInfo> PostgresStorage::run(std::int64_t id) {
  Lease db(*this);
  const PgResult r = (*db).exec(
      "SELECT board, player, claimed, status, score, reason FROM runs WHERE id = $1", {id});
  if (r.rows() == 0) return std::nullopt;
  RunInfo info;
  info.id = id;
  info.board = r.text(0, 0);
  info.player = r.integer(0, 1);
  info.claimed = r.integer(0, 2);
  info.status = r.text(0, 3);
  info.score = r.optionalInteger(0, 4);
  info.reason = r.optionalText(0, 5);
  info.boardCount = boardCount(*db, info.board);
  if (info.status == "verified" && info.score)
    info.rank = rankOf(*db, info.board, info.player, *info.score, id);
  return info;
}

std::optional<std::string> PostgresStorage::verifiedReplay(std::int64_t id) {
  Lease db(*this);
  const PgResult r =
      (*db).exec("SELECT replay FROM runs WHERE id = $1 AND status = 'verified'", {id});
  if (r.rows() == 0) return std::nullopt;
  return r.bytes(0, 0);
}

BoardView PostgresStorage::board(const std::string& board, int limit,
                                 std::optional<std::int64_t> around) {
  Lease db(*this);
  BoardView view;
  view.count = boardCount(*db, board);
  std::int64_t offset = 0;
  if (around) {
    const PgResult mine = (*db).exec(
        "SELECT score, run FROM bests WHERE board = $1 AND player = $2", {board, *around});
    if (mine.rows() == 1) {
      const std::int64_t rank = rankOf(*db, board, *around, mine.integer(0, 0), mine.integer(0, 1));
      offset = std::clamp<std::int64_t>(rank - 1 - limit / 2, 0,
                                        std::max<std::int64_t>(0, view.count - limit));
    }
  }
  const PgResult r = (*db).exec(
      "SELECT b.player, p.name, b.score, b.run FROM bests b JOIN players p ON p.id = b.player "
      "WHERE b.board = $1 ORDER BY b.score DESC, b.run ASC LIMIT $2 OFFSET $3",
      {board, limit, offset});
  for (int i = 0; i < r.rows(); ++i)
    view.entries.push_back(
        {offset + i + 1, r.integer(i, 0), r.text(i, 1), r.integer(i, 2), r.integer(i, 3)});
  return view;
}

std::vector<BoardBest> PostgresStorage::bests(const std::string& board) {
  Lease db(*this);
  const PgResult r = (*db).exec("SELECT player, score, run FROM bests WHERE board = $1", {board});
  std::vector<BoardBest> out;
  out.reserve(static_cast<std::size_t>(r.rows()));
  for (int i = 0; i < r.rows(); ++i)
    out.push_back({r.integer(i, 0), r.integer(i, 1), r.integer(i, 2)});
  return out;
}

std::vector<std::string> PostgresStorage::names(const std::vector<std::int64_t>& players) {
  std::vector<std::string> out(players.size());
  if (players.empty()) return out;
  // One round trip: the ids as an array literal, a bound parameter.
  std::string ids = "{";
  for (const auto id : players) ids += (ids.size() > 1 ? "," : "") + std::to_string(id);
  ids += "}";
  Lease db(*this);
  const PgResult r =
      (*db).exec("SELECT id, name FROM players WHERE id = ANY($1::BIGINT[])", {ids});
  for (int i = 0; i < r.rows(); ++i) {
    const std::int64_t id = r.integer(i, 0);
    for (std::size_t k = 0; k < players.size(); ++k)
      if (players[k] == id) out[k] = r.text(i, 1);
  }
  return out;
}

void PostgresStorage::announce(std::string_view channel, std::int64_t id) {
  Lease db(*this);
  (*db).exec("SELECT pg_notify($1, $2)", {std::string(channel), id});
}

std::optional<Job> PostgresStorage::claim(const std::string& worker, int rules, std::int64_t now,
                                          int leaseSeconds) {
  Lease db(*this);
  const PgResult r = (*db).exec(
      "UPDATE runs SET status = 'claimed', lease_owner = $1, lease_until = $2, "
      "attempts = attempts + 1 WHERE id = ("
      "  SELECT r.id FROM runs r JOIN boards b ON b.id = r.board"
      "  WHERE r.status IN ('queued', 'claimed') AND (r.status = 'queued' OR r.lease_until < $3)"
      "  AND b.rules = $4 ORDER BY r.id LIMIT 1 FOR UPDATE OF r SKIP LOCKED) "
      "RETURNING id, board, claimed, replay, attempts",
      {worker, now + leaseSeconds, now, rules});
  if (r.rows() == 0) return std::nullopt;
  return Job{r.integer(0, 0), r.text(0, 1), r.integer(0, 2), r.bytes(0, 3),
             static_cast<int>(r.integer(0, 4))};
}

bool PostgresStorage::renew(std::int64_t run, const std::string& worker, std::int64_t until) {
  Lease db(*this);
  return (*db)
             .exec(
                 "UPDATE runs SET lease_until = $1 WHERE id = $2 AND status = 'claimed' AND "
                 "lease_owner = $3",
                 {until, run, worker})
             .changed() == 1;
}

void PostgresStorage::release(std::int64_t run, const std::string& worker) {
  Lease db(*this);
  (*db).exec(
      "UPDATE runs SET status = 'queued', lease_owner = NULL, lease_until = NULL "
      "WHERE id = $1 AND status = 'claimed' AND lease_owner = $2",
      {run, worker});
}

Finish PostgresStorage::finish(const Verdict& v, const std::string& worker, std::int64_t now,
                               std::int64_t* copyOf) {
  Lease db(*this);
  PgTransaction transaction(*db);
  const PgResult mine = (*db).exec(
      "SELECT board, player FROM runs WHERE id = $1 AND status = 'claimed' AND "
      "lease_owner = $2 FOR UPDATE",
      {v.run, worker});
  if (mine.rows() == 0) return Finish::Lost;
  const std::string board = mine.text(0, 0);
  const std::int64_t player = mine.integer(0, 1);
  // One verdict at a time per board, so the copy check below sees every
  // verified run of the board.
  (*db).exec("SELECT 1 FROM boards WHERE id = $1 FOR NO KEY UPDATE", {board});

  Finish result = Finish::Recorded;
  bool verified = v.verified;
  std::string reason = v.reason;
  if (verified) {
    const PgResult same = (*db).exec(
        "SELECT id FROM runs WHERE board = $1 AND course = $2 AND status = 'verified' AND "
        "id <> $3 LIMIT 1",
        {board, v.course, v.run});
    if (same.rows() == 1) {
      verified = false;
      result = Finish::Copy;
      if (copyOf) *copyOf = same.integer(0, 0);
      reason = "copy of run " + std::to_string(same.integer(0, 0));
    }
  }
  if (verified) {
    (*db).exec(
        "UPDATE runs SET status = 'verified', score = $1, reason = NULL, course = $2, "
        "decided = $3, lease_owner = NULL, lease_until = NULL WHERE id = $4",
        {v.score, v.course, now, v.run});
    (*db).exec(
        "INSERT INTO bests(board, player, run, score) VALUES($1, $2, $3, $4) "
        "ON CONFLICT (board, player) DO UPDATE SET run = excluded.run, score = excluded.score "
        "WHERE excluded.score > bests.score OR "
        "(excluded.score = bests.score AND excluded.run < bests.run)",
        {board, player, v.run, v.score});
  } else {
    (*db).exec(
        "UPDATE runs SET status = 'rejected', score = NULL, reason = $1, course = NULL, "
        "decided = $2, lease_owner = NULL, lease_until = NULL WHERE id = $3",
        {reason, now, v.run});
  }
  // The other nodes' rank indexes and waiters hear of it at the commit.
  (*db).exec("SELECT pg_notify($1, $2)", {std::string(kVerdictChannel), v.run});
  transaction.commit();
  return result;
}

}  // namespace server
