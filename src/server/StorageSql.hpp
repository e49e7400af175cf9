#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Every statement and migration the storage back ends run, written once.
// The source text uses PostgreSQL's placeholders ($1, $2, ...) and a few
// marks that each dialect renders its own way:
//   {id}     the rowid key: INTEGER PRIMARY KEY / BIGINT ... IDENTITY PRIMARY KEY
//   {int64}  INTEGER / BIGINT
//   {bytes}  BLOB / BYTEA
//   {pg:...} text only PostgreSQL runs (row locks: SQLite has one writer)
//   {greatest} the largest of its arguments: MAX / GREATEST
//   {sqlite:...} text only SQLite runs
// SQLite gets ?1, ?2, ... for $1, $2, ..., so a parameter may be used twice.
class StorageSql {
 public:
  enum class Dialect { Sqlite, Postgres };

  // One statement each. The back ends prepare them once per connection, by
  // this number.
  enum Id : int {
    InsertPlayer,    // (token_hash, created) -> id
    PlayerByToken,   // (token_hash) -> id, device (NULL: the first token, not bound yet)
    SetName,         // (name, player); no change when the name is another's
    InsertBoard,     // (id, rules, opened); nothing when the board exists
    BoardRules,      // (board) -> rules
    InsertRun,       // (board, player, hash, replay, claimed, now, address) -> id; none when known
    KnownRun,        // (board, player, hash) -> id, status
    RunById,         // (id) -> board, player, claimed, status, score, reason
    VerifiedReplay,  // (id) -> replay, pruned
    BoardPlayers,    // (board) -> how many players have a best on it
    PlayersAhead,    // (board, player, score, run) -> players other than player whose best beats it
    BestOf,          // (board, player) -> score, run
    BoardPage,       // (board, limit, offset) -> player, name, score, run
    ClaimNext,   // (worker, until, now, rules, maxFaults) -> id, board, claimed, replay, faults,
                 // crashes
    Renew,       // (until, id, worker)
    HandBack,    // (id, worker, faults+, crashes+, attempts+, failure, retryAt) -> faults, crashes
    ReleaseAll,  // ()
    LeasedRun,   // (id, worker) -> board, player; locks the run
    LockBoard,   // (board): one verdict at a time per board
    SameCourse,  // (board, course, id) -> a verified run of that course
    // (board, id, course, band x 30) -> id, inputs, course: the verified
    // runs sharing the course, an input band or the top 100 (InputCopies)
    InputCandidates,
    InsertBands,       // (board, id, band x 30): a verified run's input bands
    DemoteCopy,        // (reason, now, id) -> player: a later verified run found a copy
    DropBands,         // (id)
    DropBest,          // (board, run)
    RetakeBest,        // (board, player): the player's best of the verified runs left
    DecideVerified,    // (score, course, now, id, inputs)
    DecideRejected,    // (reason, now, id)
    KeepBest,          // (board, player, run, score): the player's best if it beats theirs
    BoardBests,        // (board) -> player, score, run: every best of the board
    PlayerName,        // (player) -> name
    PlayerNames,       // PostgreSQL: ('{id,id,...}') -> id, name
    Notify,            // PostgreSQL: (channel, payload)
    ChargeRun,         // (cpu ms, id)
    Spending,          // (board, player, address) -> player ms, waiting, bytes; address ms, waiting
    CreateMigrations,  // ()
    MigrationDone,     // (version) -> a row when applied
    MarkMigration,     // (version, now)
    TablesLike,        // (pattern) -> how many of the database's tables have such a name
    SchemaVersion,     // () -> the highest migration applied
    BoardIds,          // () -> every board's id
    PruneReplays,      // (board, now, empty bytes, kept): the decided runs' replays, but the
                       // top kept players' bests
    InsertOrKnownRun,  // PostgreSQL: InsertRun's values -> id, status, fresh
    // The synced profile (server/ProfileStore).
    BindFirstToken,    // (player, device, now, token_hash): the first token's device
    MarkBound,         // (player, token_hash)
    DeviceToken,       // (player, device) -> token_hash
    UpsertDevice,      // (player, device, token_hash, name, now): linked, or linked again
    DeviceList,        // (player) -> device, name, linked: the devices not removed
    RemoveDevice,      // (player, device, now)
    DropCodes,         // (player, now): the player's codes and every expired one
    InsertCode,        // (code_hash, player, expires); nothing when the hash is taken
    TakeCode,          // (code_hash) -> player, expires: and it is gone
    SetFirstRecovery,  // (player, hash): only when the player has none
    TakeRecovery,      // (hash, new hash) -> player
    OpenProfile,       // (player): its row, when it has none
    ProfileHead,       // (player) -> base, next_pos, snapshot, ops_day, ops_today; locks the row
    ProfileRead,       // (player) -> base, next_pos, snapshot
    DeviceSeq,         // (player, device) -> last_seq, removed
    SetDeviceSeq,      // (player, device, last_seq)
    TakenOp,           // (player, device, seq) -> op
    InsertOp,          // (player, pos, device, seq, op)
    SetProfileHead,    // (player, next_pos, ops_day, ops_today)
    OpsFrom,           // (player, from, to) -> op, in order
    DropOps,           // (player, below)
    SetSnapshot,       // (player, base, snapshot)
    // Deleting a player (ProfileStore::deletePlayer), in this order.
    DeletePlayerInputs,   // (player)
    DeletePlayerBests,    // (player) -> board, run
    DeletePlayerRuns,     // (player)
    DeletePlayerDevices,  // (player)
    DeletePlayerCodes,    // (player)
    DeletePlayerOps,      // (player)
    DeletePlayerProfile,  // (player)
    DeletePlayer,         // (player)
    CountNewPlayer,       // (day, address, cap) -> made; none when the address made cap that day
    ForgetNewPlayers,     // (day): the counts of the days before
    kCount
  };

  // The statement's text in the dialect.
  static std::string text(Id id, Dialect dialect);
  // Numbered migrations in the dialect: entry i brings the schema to version
  // i + 1. Append only; a released entry never changes.
  static std::vector<std::string> migrations(Dialect dialect);
  // The schema version this build knows: its migrations' count.
  static int knownSchema();
  // Whether a database whose schema is at version found (0: none) may be
  // used, migrating it first: throws std::runtime_error, one line naming
  // both versions, when it is newer than this build's, or older and
  // migrate is false (an empty database is always migrated).
  static void admitSchema(int found, bool empty, bool migrate);
  // Renders source (placeholders and marks as above) in the dialect.
  static std::string render(std::string_view source, Dialect dialect);
};

}  // namespace server
