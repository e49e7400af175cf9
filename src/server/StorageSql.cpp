#include "server/StorageSql.hpp"

#include <array>
#include <stdexcept>

namespace server {

namespace {

// In StorageSql::Id's order.
constexpr std::array<std::string_view, StorageSql::kCount> kStatements = {
    // InsertPlayer
    "INSERT INTO players(token_hash, created) VALUES($1, $2) RETURNING id",
    // PlayerByToken: a linked device's token, or the player's first token
    // while no device holds it (once bound it answers as its device's, and
    // not at all once that device is removed).
    "SELECT player, device FROM devices WHERE token_hash = $1 AND removed IS NULL UNION ALL "
    "SELECT id, NULL FROM players WHERE token_hash = $1 AND bound = 0",
    // SetName: nothing when another player has the name, in any case.
    "UPDATE players SET name = $1 WHERE id = $2 AND NOT EXISTS ("
    "SELECT 1 FROM players WHERE lower(name) = lower($1) AND id <> $2)",
    // InsertBoard
    "INSERT INTO boards(id, rules, opened) VALUES($1, $2, $3) ON CONFLICT (id) DO NOTHING",
    // BoardRules
    "SELECT rules FROM boards WHERE id = $1",
    // InsertRun: its turn in the claim order comes after every run its player
    // or its address has waiting, and no earlier than the queue's head, so
    // one flooder's runs take turns with everyone else's instead of all
    // going first.
    "INSERT INTO runs(board, player, replay_hash, replay, claimed, status, submitted, address, "
    "turn) VALUES($1, $2, $3, $4, $5, 'queued', $6, $7, {greatest}("
    "(SELECT COALESCE(MIN(turn), 0) FROM runs WHERE status IN ('queued', 'claimed')), "
    "(SELECT COALESCE(MAX(turn) + 1, 0) FROM runs WHERE player = $2 AND "
    "status IN ('queued', 'claimed')), "
    "(SELECT COALESCE(MAX(turn) + 1, 0) FROM runs WHERE address = $7 AND "
    "status IN ('queued', 'claimed')))) "
    "ON CONFLICT (board, player, replay_hash) DO NOTHING RETURNING id",
    // KnownRun
    "SELECT id, status FROM runs WHERE board = $1 AND player = $2 AND replay_hash = $3",
    // RunById
    "SELECT board, player, claimed, status, score, reason, faults, failure FROM runs "
    "WHERE id = $1",
    // VerifiedReplay
    "SELECT replay, pruned FROM runs WHERE id = $1 AND status = 'verified'",
    // BoardPlayers: a best is one player's, so this counts players, not runs.
    "SELECT COUNT(*) FROM bests WHERE board = $1",
    // PlayersAhead: the players (other than the run's own) whose best is
    // higher, or equal and earlier; the run's rank is this + 1.
    "SELECT COUNT(*) FROM bests WHERE board = $1 AND player <> $2 AND "
    "(score > $3 OR (score = $3 AND run < $4))",
    // BestOf
    "SELECT score, run FROM bests WHERE board = $1 AND player = $2",
    // BoardPage: one row per player, best first, ties to the earlier run.
    "SELECT b.player, p.name, b.score, b.run FROM bests b JOIN players p ON p.id = b.player "
    "WHERE b.board = $1 ORDER BY b.score DESC, b.run ASC LIMIT $2 OFFSET $3",
    // ClaimNext: the oldest queued run past its retry time, or one whose
    // lease ran out (its node died or stalled: a fault of the server's).
    "UPDATE runs SET status = 'claimed', lease_owner = $1, lease_until = $2, "
    "faults = faults + CASE WHEN status = 'claimed' THEN 1 ELSE 0 END, "
    "attempts = attempts + CASE WHEN status = 'claimed' THEN 1 ELSE 0 END, "
    "failure = CASE WHEN status = 'claimed' THEN 'lease-lost' ELSE failure END WHERE id = ("
    "SELECT r.id FROM runs r JOIN boards b ON b.id = r.board "
    "WHERE r.status IN ('queued', 'claimed') AND "
    "((r.status = 'queued' AND r.retry_at <= $3) OR (r.status = 'claimed' AND r.lease_until < $3)) "
    "AND b.rules = $4 AND r.faults < $5 ORDER BY r.turn, r.id LIMIT 1{pg: FOR UPDATE OF r SKIP "
    "LOCKED}) "
    "RETURNING id, board, claimed, replay, faults, crashes",
    // Renew
    "UPDATE runs SET lease_until = $1 WHERE id = $2 AND status = 'claimed' AND lease_owner = $3",
    // HandBack
    "UPDATE runs SET status = 'queued', lease_owner = NULL, lease_until = NULL, "
    "faults = faults + $3, crashes = crashes + $4, attempts = attempts + $5, "
    "failure = COALESCE($6, failure), retry_at = $7 "
    "WHERE id = $1 AND status = 'claimed' AND lease_owner = $2 RETURNING faults, crashes",
    // ReleaseAll
    "UPDATE runs SET status = 'queued', lease_owner = NULL, lease_until = NULL "
    "WHERE status = 'claimed'",
    // LeasedRun
    "SELECT board, player FROM runs WHERE id = $1 AND status = 'claimed' AND "
    "lease_owner = $2{pg: FOR UPDATE}",
    // LockBoard
    "SELECT 1 FROM boards WHERE id = $1{pg: FOR NO KEY UPDATE}",
    // SameCourse
    "SELECT id FROM runs WHERE board = $1 AND course = $2 AND status = 'verified' AND "
    "id <> $3 LIMIT 1",
    // InputCandidates: the runs sharing a band (the bands as 30 parameters,
    // one per band of game::InputSignature::kBands, so both dialects take
    // them), the course, or a place in the board's top 100: the runs a
    // copier downloads, compared in full even when a nudged copy that ends
    // early shares too few whole bands with them.
    // Three indexed lookups joined, so the cost follows the matches, not
    // the board's size.
    "SELECT r.id, r.inputs, r.course FROM runs r WHERE r.id IN ("
    "SELECT run FROM run_inputs WHERE board = $1 AND band IN ($4, $5, $6, $7, $8, $9, $10, "
    "$11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28, "
    "$29, $30, $31, $32, $33) "
    "UNION SELECT id FROM runs WHERE board = $1 AND course = $3 AND status = 'verified' "
    "UNION SELECT top.run FROM (SELECT run FROM bests WHERE board = $1 "
    "ORDER BY score DESC, run ASC LIMIT 100) AS top) "
    "AND r.status = 'verified' AND r.id <> $2 ORDER BY r.id LIMIT 400",
    // InsertBands
    "INSERT INTO run_inputs(board, band, run) VALUES "
    "($1, $3, $2), ($1, $4, $2), ($1, $5, $2), ($1, $6, $2), ($1, $7, $2), "
    "($1, $8, $2), ($1, $9, $2), ($1, $10, $2), ($1, $11, $2), "
    "($1, $12, $2), ($1, $13, $2), ($1, $14, $2), ($1, $15, $2), "
    "($1, $16, $2), ($1, $17, $2), ($1, $18, $2), ($1, $19, $2), "
    "($1, $20, $2), ($1, $21, $2), ($1, $22, $2), ($1, $23, $2), "
    "($1, $24, $2), ($1, $25, $2), ($1, $26, $2), ($1, $27, $2), "
    "($1, $28, $2), ($1, $29, $2), ($1, $30, $2), ($1, $31, $2), "
    "($1, $32, $2) "
    "ON CONFLICT DO NOTHING",
    // DemoteCopy
    "UPDATE runs SET status = 'rejected', score = NULL, reason = $1, course = NULL, "
    "inputs = NULL, decided = $2 WHERE id = $3 RETURNING player",
    // DropBands
    "DELETE FROM run_inputs WHERE run = $1",
    // DropBest
    "DELETE FROM bests WHERE board = $1 AND run = $2",
    // RetakeBest
    "INSERT INTO bests(board, player, run, score) SELECT board, player, id, score FROM runs "
    "WHERE board = $1 AND player = $2 AND status = 'verified' ORDER BY score DESC, id ASC "
    "LIMIT 1 ON CONFLICT (board, player) DO NOTHING",
    // DecideVerified
    "UPDATE runs SET status = 'verified', score = $1, reason = NULL, course = $2, "
    "decided = $3, lease_owner = NULL, lease_until = NULL, attempts = attempts + 1, "
    "inputs = $5 WHERE id = $4",
    // DecideRejected: the verdict stays, the bytes go (an empty value).
    "UPDATE runs SET status = 'rejected', score = NULL, reason = $1, course = NULL, "
    "decided = $2, lease_owner = NULL, lease_until = NULL, attempts = attempts + 1, "
    "replay = substr(replay, 1, 0) WHERE id = $3",
    // KeepBest: a worse (or equal and later) run never replaces a best.
    "INSERT INTO bests(board, player, run, score) VALUES($1, $2, $3, $4) "
    "ON CONFLICT (board, player) DO UPDATE SET run = excluded.run, score = excluded.score "
    "WHERE excluded.score > bests.score OR "
    "(excluded.score = bests.score AND excluded.run < bests.run)",
    // BoardBests: what a node's rank index is built from.
    "SELECT player, score, run FROM bests WHERE board = $1",
    // PlayerName
    "SELECT name FROM players WHERE id = $1",
    // PlayerNames: the ids as one array literal, a bound parameter.
    "SELECT id, name FROM players WHERE id = ANY($1::BIGINT[])",
    // Notify: sent at the transaction's commit, to every node listening.
    "SELECT pg_notify($1, $2)",
    // ChargeRun: verifier CPU spent on the run, in milliseconds.
    "UPDATE runs SET cpu_ms = cpu_ms + $1 WHERE id = $2",
    // Spending: the player's CPU ms, waiting runs and stored bytes on the
    // board, and the address's CPU ms and waiting runs there.
    "SELECT COALESCE(SUM(CASE WHEN player = $2 THEN cpu_ms ELSE 0 END), 0), "
    "COALESCE(SUM(CASE WHEN player = $2 AND status IN ('queued', 'claimed') THEN 1 ELSE 0 END), "
    "0), COALESCE(SUM(CASE WHEN player = $2 THEN length(replay) ELSE 0 END), 0), "
    "COALESCE(SUM(CASE WHEN address = $3 THEN cpu_ms ELSE 0 END), 0), "
    "COALESCE(SUM(CASE WHEN address = $3 AND status IN ('queued', 'claimed') THEN 1 ELSE 0 END), "
    "0) FROM runs WHERE board = $1 AND (player = $2 OR address = $3)",
    // CreateMigrations
    "CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, "
    "applied {int64} NOT NULL)",
    // MigrationDone
    "SELECT 1 FROM schema_migrations WHERE version = $1",
    // MarkMigration
    "INSERT INTO schema_migrations(version, applied) VALUES($1, $2)",
    // TablesLike
    "SELECT COUNT(*) FROM {sqlite:sqlite_master WHERE type = 'table' AND name}"
    "{pg:information_schema.tables WHERE table_schema = current_schema() AND table_name} LIKE $1",
    // SchemaVersion
    "SELECT COALESCE(MAX(version), 0) FROM schema_migrations",
    // BoardIds
    "SELECT id FROM boards",
    // PruneReplays: verdicts, courses and copy signatures stay; only the
    // bytes go, of runs no top player holds as their best.
    "UPDATE runs SET replay = $3, pruned = $2 WHERE board = $1 AND pruned IS NULL AND "
    "status IN ('verified', 'rejected') AND id NOT IN (SELECT run FROM bests WHERE board = $1 "
    "ORDER BY score DESC, run ASC LIMIT $4)",
    // InsertOrKnownRun: one round trip whether the bytes are new or known (a
    // conflict's row is in the statement's snapshot, the insert's is not).
    // Its turn as InsertRun's.
    "WITH fresh AS (INSERT INTO runs(board, player, replay_hash, replay, claimed, status, "
    "submitted, address, turn) VALUES($1, $2, $3, $4, $5, 'queued', $6, $7, {greatest}("
    "(SELECT COALESCE(MIN(turn), 0) FROM runs WHERE status IN ('queued', 'claimed')), "
    "(SELECT COALESCE(MAX(turn) + 1, 0) FROM runs WHERE player = $2 AND "
    "status IN ('queued', 'claimed')), "
    "(SELECT COALESCE(MAX(turn) + 1, 0) FROM runs WHERE address = $7 AND "
    "status IN ('queued', 'claimed')))) "
    "ON CONFLICT (board, player, replay_hash) DO NOTHING RETURNING id, status) "
    "SELECT id, status, TRUE FROM fresh UNION ALL "
    "SELECT id, status, FALSE FROM runs WHERE board = $1 AND player = $2 AND replay_hash = $3",
    // BindFirstToken: the player's first token becomes the device's.
    "INSERT INTO devices(player, device, token_hash, name, linked) SELECT id, $2, token_hash, '', "
    "$3 FROM players WHERE id = $1 AND token_hash = $4 AND bound = 0 ON CONFLICT DO NOTHING",
    // MarkBound
    "UPDATE players SET bound = 1 WHERE id = $1 AND token_hash = $2",
    // DeviceToken
    "SELECT token_hash FROM devices WHERE player = $1 AND device = $2",
    // UpsertDevice: a device linked again (a removed one too) gets the new
    // token and keeps its numbering.
    "INSERT INTO devices(player, device, token_hash, name, linked) VALUES($1, $2, $3, $4, $5) "
    "ON CONFLICT (player, device) DO UPDATE SET token_hash = excluded.token_hash, "
    "name = excluded.name, linked = excluded.linked, removed = NULL",
    // DeviceList
    "SELECT device, name, linked FROM devices WHERE player = $1 AND removed IS NULL "
    "ORDER BY linked, device",
    // RemoveDevice: its token matches nothing from now on.
    "UPDATE devices SET removed = $3, token_hash = NULL WHERE player = $1 AND device = $2 AND "
    "removed IS NULL",
    // DropCodes
    "DELETE FROM link_codes WHERE player = $1 OR expires <= $2",
    // InsertCode
    "INSERT INTO link_codes(code_hash, player, expires) VALUES($1, $2, $3) ON CONFLICT DO NOTHING",
    // TakeCode: single use, whoever asks first.
    "DELETE FROM link_codes WHERE code_hash = $1 RETURNING player, expires",
    // SetFirstRecovery
    "UPDATE players SET recovery_hash = $2 WHERE id = $1 AND recovery_hash IS NULL",
    // TakeRecovery: the old code stops working as the new one is set.
    "UPDATE players SET recovery_hash = $2 WHERE recovery_hash = $1 RETURNING id",
    // OpenProfile
    "INSERT INTO profiles(player) VALUES($1) ON CONFLICT DO NOTHING",
    // ProfileHead: one writer of a player's log at a time.
    "SELECT base, next_pos, snapshot, ops_day, ops_today FROM profiles WHERE player = $1"
    "{pg: FOR UPDATE}",
    // ProfileRead (in a read transaction: one snapshot with the ops read after)
    "SELECT base, next_pos, snapshot FROM profiles WHERE player = $1",
    // DeviceSeq
    "SELECT last_seq, removed FROM devices WHERE player = $1 AND device = $2",
    // SetDeviceSeq
    "UPDATE devices SET last_seq = $3 WHERE player = $1 AND device = $2",
    // TakenOp
    "SELECT op FROM profile_ops WHERE player = $1 AND device = $2 AND seq = $3",
    // InsertOp
    "INSERT INTO profile_ops(player, pos, device, seq, op) VALUES($1, $2, $3, $4, $5)",
    // SetProfileHead
    "UPDATE profiles SET next_pos = $2, ops_day = $3, ops_today = $4 WHERE player = $1",
    // OpsFrom
    "SELECT op FROM profile_ops WHERE player = $1 AND pos >= $2 AND pos < $3 ORDER BY pos",
    // DropOps
    "DELETE FROM profile_ops WHERE player = $1 AND pos < $2",
    // SetSnapshot
    "UPDATE profiles SET base = $2, snapshot = $3 WHERE player = $1",
    // DeletePlayerInputs
    "DELETE FROM run_inputs WHERE run IN (SELECT id FROM runs WHERE player = $1)",
    // DeletePlayerBests
    "DELETE FROM bests WHERE player = $1 RETURNING board, run",
    // DeletePlayerRuns
    "DELETE FROM runs WHERE player = $1",
    // DeletePlayerDevices
    "DELETE FROM devices WHERE player = $1",
    // DeletePlayerCodes
    "DELETE FROM link_codes WHERE player = $1",
    // DeletePlayerOps
    "DELETE FROM profile_ops WHERE player = $1",
    // DeletePlayerProfile
    "DELETE FROM profiles WHERE player = $1",
    // DeletePlayer
    "DELETE FROM players WHERE id = $1",
    // CountNewPlayer: one more player made from the address on the UTC day,
    // unless it has made its cap: one row's count, raised under its row lock,
    // so nodes sharing the database never let an address past the cap
    // between them.
    "INSERT INTO new_players(day, address, made) VALUES($1, $2, 1) "
    "ON CONFLICT (day, address) DO UPDATE SET made = new_players.made + 1 "
    "WHERE new_players.made < $3 RETURNING made",
    // ForgetNewPlayers
    "DELETE FROM new_players WHERE day < $1",
};

constexpr std::array<std::string_view, 6> kMigrations = {
    R"sql(
CREATE TABLE players(
  id {id},
  token_hash TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL DEFAULT '',
  created {int64} NOT NULL);
CREATE TABLE boards(
  id TEXT PRIMARY KEY,
  rules INTEGER NOT NULL,
  opened {int64} NOT NULL);
CREATE TABLE runs(
  id {id},
  board TEXT NOT NULL REFERENCES boards(id),
  player {int64} NOT NULL REFERENCES players(id),
  replay_hash TEXT NOT NULL,
  replay {bytes} NOT NULL,
  claimed {int64} NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('queued', 'claimed', 'verified', 'rejected')),
  score {int64},
  reason TEXT,
  course TEXT,
  submitted {int64} NOT NULL,
  decided {int64},
  lease_owner TEXT,
  lease_until {int64},
  attempts INTEGER NOT NULL DEFAULT 0,
  UNIQUE(board, player, replay_hash));
CREATE INDEX runs_pending ON runs(id) WHERE status IN ('queued', 'claimed');
CREATE UNIQUE INDEX runs_course ON runs(board, course) WHERE status = 'verified';
CREATE TABLE bests(
  board TEXT NOT NULL,
  player {int64} NOT NULL REFERENCES players(id),
  run {int64} NOT NULL REFERENCES runs(id),
  score {int64} NOT NULL,
  PRIMARY KEY(board, player));
CREATE INDEX bests_rank ON bests(board, score DESC, run);
)sql",
    // 2: what went wrong with a run is counted by whose doing it was.
    // attempts now counts the claims that ended (in a verdict, a setback or
    // a lost lease), never one cleared by a restart; faults and crashes
    // count the server's failures and the verifier crashes after a passed
    // check; retry_at is the backoff. Runs rejected before for the server's
    // own trouble go back in the queue to be judged on their merits.
    R"sql(
ALTER TABLE runs ADD COLUMN faults INTEGER NOT NULL DEFAULT 0;
ALTER TABLE runs ADD COLUMN crashes INTEGER NOT NULL DEFAULT 0;
ALTER TABLE runs ADD COLUMN retry_at {int64} NOT NULL DEFAULT 0;
ALTER TABLE runs ADD COLUMN failure TEXT;
ALTER TABLE runs ADD COLUMN pruned {int64};
UPDATE runs SET status = 'queued', reason = NULL, decided = NULL, attempts = 0
  WHERE status = 'rejected' AND reason IN ('the server could not verify this run',
                                           'the replay could not be played');
)sql",
    // 3: the abuse limits' bookkeeping. A name is one player's, whatever its
    // case (a later holder of a name taken before loses it, and is shown as
    // "Player N" until they choose again); a run keeps the address it came
    // from, its turn in the claim order and the verifier CPU it cost.
    R"sql(
UPDATE players SET name = '' WHERE name <> '' AND id NOT IN (
  SELECT MIN(id) FROM players WHERE name <> '' GROUP BY lower(name));
CREATE UNIQUE INDEX players_name ON players(lower(name)) WHERE name <> '';
ALTER TABLE runs ADD COLUMN address TEXT NOT NULL DEFAULT '';
ALTER TABLE runs ADD COLUMN turn {int64} NOT NULL DEFAULT 0;
ALTER TABLE runs ADD COLUMN cpu_ms {int64} NOT NULL DEFAULT 0;
CREATE INDEX runs_turn ON runs(turn, id) WHERE status IN ('queued', 'claimed');
CREATE INDEX runs_player_turn ON runs(player, turn) WHERE status IN ('queued', 'claimed');
CREATE INDEX runs_address_turn ON runs(address, turn) WHERE status IN ('queued', 'claimed');
CREATE INDEX runs_board_address ON runs(board, address);
)sql",
    // 4: copies judged by their inputs: each verified run's input signature
    // and its bands (game::InputSignature::bandKeys), the index that a new
    // run's candidates come from.
    R"sql(
ALTER TABLE runs ADD COLUMN inputs {bytes};
CREATE TABLE run_inputs(
  board TEXT NOT NULL,
  band {int64} NOT NULL,
  run {int64} NOT NULL REFERENCES runs(id),
  PRIMARY KEY(board, band, run));
CREATE INDEX run_inputs_run ON run_inputs(run);
)sql",
    // 5: the new players each address made on each UTC day (its day number),
    // counted in the database so that the cap holds across nodes; only
    // today's counts are kept.
    R"sql(
CREATE TABLE new_players(
  day {int64} NOT NULL,
  address TEXT NOT NULL,
  made INTEGER NOT NULL,
  PRIMARY KEY(day, address));
)sql",
    // 6: the synced profile. A player's devices each hold a token of their
    // own (stored as its SHA-256; the first token, from the player's
    // creation, is bound to the first device that names itself); link codes
    // and the recovery code are stored as their SHA-256 only; the log of
    // operations is kept from `base` on, what came before folded into the
    // snapshot (ProfileFoldCodec's JSON); ops_today counts the operations
    // appended on day ops_day (Unix days), for the daily cap.
    R"sql(
ALTER TABLE players ADD COLUMN bound INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN recovery_hash TEXT;
CREATE UNIQUE INDEX players_recovery ON players(recovery_hash);
CREATE TABLE devices(
  player {int64} NOT NULL REFERENCES players(id),
  device TEXT NOT NULL,
  token_hash TEXT UNIQUE,
  name TEXT NOT NULL,
  linked {int64} NOT NULL,
  removed {int64},
  last_seq {int64} NOT NULL DEFAULT 0,
  PRIMARY KEY(player, device));
CREATE TABLE link_codes(
  code_hash TEXT NOT NULL PRIMARY KEY,
  player {int64} NOT NULL REFERENCES players(id),
  expires {int64} NOT NULL);
CREATE INDEX link_codes_player ON link_codes(player);
CREATE TABLE profiles(
  player {int64} NOT NULL PRIMARY KEY REFERENCES players(id),
  base {int64} NOT NULL DEFAULT 0,
  next_pos {int64} NOT NULL DEFAULT 0,
  snapshot TEXT,
  ops_day {int64} NOT NULL DEFAULT 0,
  ops_today {int64} NOT NULL DEFAULT 0);
CREATE TABLE profile_ops(
  player {int64} NOT NULL REFERENCES players(id),
  pos {int64} NOT NULL,
  device TEXT NOT NULL,
  seq {int64} NOT NULL,
  op TEXT NOT NULL,
  PRIMARY KEY(player, pos),
  UNIQUE(player, device, seq));
)sql",
};

}  // namespace

std::string StorageSql::render(std::string_view source, Dialect dialect) {
  const bool pg = dialect == Dialect::Postgres;
  std::string out;
  out.reserve(source.size() + 32);
  for (std::size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (c == '$' && !pg) {
      out += '?';
      ++i;
    } else if (c == '{') {
      const auto close = source.find('}', i);
      if (close == std::string_view::npos) throw std::logic_error("storage sql: unclosed mark");
      const std::string_view mark = source.substr(i + 1, close - i - 1);
      if (mark == "id")
        out += pg ? "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY";
      else if (mark == "int64")
        out += pg ? "BIGINT" : "INTEGER";
      else if (mark == "bytes")
        out += pg ? "BYTEA" : "BLOB";
      else if (mark == "greatest")
        out += pg ? "GREATEST" : "MAX";
      else if (mark.starts_with("pg:"))
        out += pg ? mark.substr(3) : std::string_view();
      else if (mark.starts_with("sqlite:"))
        out += pg ? std::string_view() : mark.substr(7);
      else
        throw std::logic_error("storage sql: unknown mark {" + std::string(mark) + "}");
      i = close + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

int StorageSql::knownSchema() { return static_cast<int>(kMigrations.size()); }

void StorageSql::admitSchema(int found, bool empty, bool migrate) {
  const int known = knownSchema();
  if (found > known)
    throw std::runtime_error("the database's schema is version " + std::to_string(found) +
                             ", newer than this server's (version " + std::to_string(known) +
                             "): run a server as new as the one that migrated it");
  if (found < known && !empty && !migrate)
    throw std::runtime_error("the database's schema is version " + std::to_string(found) +
                             ", older than this server's (version " + std::to_string(known) +
                             "): start one server with --migrate to bring it up to date");
}

std::string StorageSql::text(Id id, Dialect dialect) {
  return render(kStatements.at(static_cast<std::size_t>(id)), dialect);
}

std::vector<std::string> StorageSql::migrations(Dialect dialect) {
  std::vector<std::string> out;
  for (const auto m : kMigrations) out.push_back(render(m, dialect));
  return out;
}

}  // namespace server
