#include "server/PostgresStorage.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "daily/InputSignature.hpp"
#include "server/InputCopies.hpp"
#include "server/PgTransaction.hpp"

namespace server {

namespace {

// Numbered migrations: entry i brings the schema to version i + 1. Append
// only; a released entry never changes.
constexpr std::array<std::string_view, 2> kMigrations = {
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
    // Copies judged by their inputs: each verified run's input signature,
    // and its bands (InputSignature::bandKeys), the index a new run's
    // candidates come from.
    R"sql(
ALTER TABLE runs ADD COLUMN inputs BYTEA;
CREATE TABLE run_inputs(
  board TEXT NOT NULL,
  band BIGINT NOT NULL,
  run BIGINT NOT NULL REFERENCES runs(id),
  PRIMARY KEY(board, band, run));
CREATE INDEX run_inputs_run ON run_inputs(run);
)sql",
};

// A bigint[] parameter's text.
std::string arrayText(const std::vector<std::int64_t>& values) {
  std::string out = "{";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
  return out + "}";
}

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
  InputCopies::Judgement copies;
  const std::vector<std::int64_t> bands = game::InputSignature::bandKeys(v.inputs);
  if (verified) {
    const PgResult near = (*db).exec(
        "SELECT r.id, r.inputs, r.course FROM runs r WHERE r.board = $1 AND "
        "r.status = 'verified' AND r.id <> $2 AND (r.course = $3 OR r.id IN (SELECT run FROM "
        "run_inputs WHERE board = $1 AND band = ANY($4::bigint[]))) ORDER BY r.id LIMIT " +
            std::to_string(InputCopies::kMaxCandidates),
        {board, v.run, v.course, arrayText(bands)});
    std::vector<InputCopies::Candidate> candidates;
    for (int i = 0; i < near.rows(); ++i)
      candidates.push_back({near.integer(i, 0), near.null(i, 1) ? std::string() : near.bytes(i, 1),
                            near.text(i, 2)});
    copies = InputCopies::judge(v.run, v.inputs, v.course, candidates);
    if (copies.copyOf) {
      verified = false;
      result = Finish::Copy;
      if (copyOf) *copyOf = *copies.copyOf;
      reason = InputCopies::reason(*copies.copyOf, copies.share);
    }
  }
  if (verified) {
    // Runs acknowledged after this one that copied it lose their place first
    // (the course index holds one verified run per course).
    for (const auto& [later, share] : copies.laterCopies) {
      const PgResult who = (*db).exec(
          "UPDATE runs SET status = 'rejected', score = NULL, reason = $1, course = NULL, "
          "inputs = NULL, decided = $2 WHERE id = $3 RETURNING player",
          {InputCopies::reason(v.run, share), now, later});
      (*db).exec("DELETE FROM run_inputs WHERE run = $1", {later});
      (*db).exec("DELETE FROM bests WHERE board = $1 AND run = $2", {board, later});
      if (who.rows() == 1)
        (*db).exec(
            "INSERT INTO bests(board, player, run, score) SELECT board, player, id, score FROM "
            "runs WHERE board = $1 AND player = $2 AND status = 'verified' ORDER BY score DESC, "
            "id ASC LIMIT 1 ON CONFLICT (board, player) DO NOTHING",
            {board, who.integer(0, 0)});
    }
    (*db).exec(
        "UPDATE runs SET status = 'verified', score = $1, reason = NULL, course = $2, "
        "decided = $3, lease_owner = NULL, lease_until = NULL, inputs = $5 WHERE id = $4",
        {v.score, v.course, now, v.run, PgParam::bytes(v.inputs)});
    if (!bands.empty())
      (*db).exec(
          "INSERT INTO run_inputs(board, band, run) SELECT $1, b, $2 FROM "
          "unnest($3::bigint[]) AS b ON CONFLICT DO NOTHING",
          {board, v.run, arrayText(bands)});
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
  transaction.commit();
  return result;
}

}  // namespace server
