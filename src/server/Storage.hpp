#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class SqlSession;

// Whose a bearer token is: the player, and the device it was given to
// (empty for the player's first token while no device has named itself).
struct TokenOwner {
  std::int64_t player = 0;
  std::string device;
};

// A run's state as the API shows it. Status is "queued", "claimed" (a worker
// holds it under a lease; the API shows it as "queued"), "verified" or "rejected".
struct RunInfo {
  std::int64_t id = 0;
  std::string board;
  std::int64_t player = 0;
  std::int64_t claimed = 0;  // the score the client claimed
  std::string status;
  std::optional<std::int64_t> score;  // the score the replay played to (verified runs)
  std::optional<std::string> reason;  // why it was rejected
  // The server's own failures with this run so far (not the player's doing;
  // the run goes back in the queue after each), the last one's kind (a
  // Setback's failure) and whether it is held for a node whose verifier has
  // passed its check. A held run shows as queued.
  int faults = 0;
  std::optional<std::string> failure;
  bool held = false;
  // Where the run stands on its board (1 + the players whose best beats it)
  // and the board's players: the API fills them from its rank index.
  std::optional<std::int64_t> rank;
  std::int64_t boardCount = 0;
};

struct BoardEntry {
  std::int64_t rank = 0;
  std::int64_t player = 0;
  std::string name;  // empty when the player never chose one
  std::int64_t score = 0;
  std::int64_t run = 0;

  // The name a board shows: the chosen one, else "Player <id>".
  std::string shownName() const { return name.empty() ? "Player " + std::to_string(player) : name; }
};

struct BoardView {
  std::int64_t count = 0;  // players with a verified run on the board
  std::vector<BoardEntry> entries;
};

// A player's best verified run on a board, as the rank index holds it.
struct BoardBest {
  std::int64_t player = 0;
  std::int64_t score = 0;
  std::int64_t run = 0;
};

struct Submission {
  std::string board;
  std::int64_t player = 0;
  std::int64_t claimed = 0;
  std::string replayHash;    // SHA-256 of the bytes, hex
  std::string replay;        // the replay file's bytes
  std::int64_t now = 0;      // Unix seconds
  std::string address = {};  // the client's, for the address's fair turn and budget
};

// What a player and an address have cost on one board (one day) so far.
struct Spending {
  std::int64_t playerCpuMs = 0;    // verifier CPU spent on the player's runs
  std::int64_t playerWaiting = 0;  // the player's runs not verified yet
  std::int64_t playerBytes = 0;    // bytes of the player's replays still stored
  std::int64_t addressCpuMs = 0;
  std::int64_t addressWaiting = 0;
};

struct Submitted {
  std::int64_t run = 0;
  bool fresh = false;  // false when this player had sent the same bytes before
  std::string status;
};

// A claimed verification job: the run and what the verifier needs.
struct Job {
  std::int64_t run = 0;
  std::string board;
  std::int64_t claimed = 0;
  std::string replay;
  int faults = 0;   // the server's failures with it before this claim (a lost lease included)
  int crashes = 0;  // verifiers it crashed that then passed their check
};

// Why a worker hands a claimed run back without a verdict. Only what the
// replay itself did ends a run as rejected; everything here puts it back in
// the queue until retryAt.
struct Setback {
  enum class Kind {
    Stopped,  // the node is stopping or lost the lease: counts for nothing
    Fault,    // the server's own failure (verifier missing, hung, misunderstood, or
              // crashed and then failed its check): counts toward holding the run
    Crash,    // the verifier crashed (or hung) on this run, then passed its check:
              // the replay may be the cause, so it counts toward rejecting the run
  };
  Kind kind = Kind::Stopped;
  std::string failure;       // what happened, for the log and the API: "verifier-missing",
                             // "verifier-crashed", "verifier-hung", "verifier-misunderstood"
  std::int64_t retryAt = 0;  // Unix seconds; no node claims it before
};

// A run's counts after a setback.
struct SetbackCounts {
  int faults = 0;
  int crashes = 0;
};

// What a worker found. A verified verdict carries the course fingerprint and
// the input signature that finish() compares with the board's other verified
// runs.
struct Verdict {
  std::int64_t run = 0;
  bool verified = false;
  std::int64_t score = 0;
  std::string course;  // hex; verified only
  std::string inputs;  // game::InputSignature bytes; verified only
  std::string reason;  // rejected only
};

enum class Finish {
  Recorded,  // the verdict is the run's
  // Verified, but its inputs mostly equal those of a verified run of the
  // board acknowledged before it (InputCopies): rejected as "copy of run N:
  // P % of its inputs".
  Copy,
  Lost,  // the lease had passed to another worker: nothing was written
};

// The database cannot take the call now, through no fault of the request: a
// full or read-only disk, or a database that cannot be reached. The API
// answers 503 with Retry-After; reads on a full disk go on.
class StorageUnavailable : public std::runtime_error {
 public:
  explicit StorageUnavailable(const std::string& why, int retryAfterSeconds = 5)
      : std::runtime_error(why), retryAfter_(retryAfterSeconds) {}
  int retryAfter() const { return retryAfter_; }

 private:
  int retryAfter_;
};

// Everything the service keeps. Each call is one transaction, safe to call
// from any thread; implementations hold their own connections. Times are
// Unix seconds. Text that comes from outside only ever reaches SQL as a bound
// parameter. Any call may throw StorageUnavailable.
class Storage {
 public:
  virtual ~Storage() = default;

  // Players: the token is stored only as its hash.
  virtual std::int64_t createPlayer(const std::string& tokenHash, std::int64_t now) = 0;
  virtual std::optional<TokenOwner> tokenOwner(const std::string& tokenHash) = 0;
  std::optional<std::int64_t> playerByToken(const std::string& tokenHash) {
    const auto owner = tokenOwner(tokenHash);
    return owner ? std::optional<std::int64_t>(owner->player) : std::nullopt;
  }
  // The same, counted against `address`: nothing (and no player made) when
  // the address has made perDay players on now's UTC day already, on any
  // node sharing the database.
  virtual std::optional<std::int64_t> createPlayerFrom(const std::string& tokenHash,
                                                       std::int64_t now, const std::string& address,
                                                       int perDay) = 0;
  // False (and nothing changed) when another player has the name, in any
  // letter case.
  virtual bool setName(std::int64_t player, const std::string& name) = 0;

  // The board's rules version, recorded with rulesIfNew the first time the
  // board is named, and kept from then on.
  virtual int openBoard(const std::string& board, int rulesIfNew, std::int64_t now) = 0;
  virtual std::optional<int> boardRules(const std::string& board) = 0;

  // Stores the run and queues it, durably, before it answers. The same
  // bytes from the same player on the same board are one run.
  virtual Submitted submit(const Submission& submission) = 0;
  // The run as stored, without rank or boardCount (the API takes those from
  // its rank index): no read of the board's other rows.
  virtual std::optional<RunInfo> run(std::int64_t id) = 0;
  // The same with rank and boardCount counted from the board's rows, in
  // time proportional to its players: the database's own answer, for tests
  // and checks, never for a request.
  virtual std::optional<RunInfo> runCounted(std::int64_t id) = 0;
  // The bytes of a verified run; none for any other.
  // *pruned, when given, says whether the run was verified but its bytes
  // have been deleted since (pruneReplays).
  virtual std::optional<std::string> verifiedReplay(std::int64_t id, bool* pruned = nullptr) = 0;
  // The best verified run of each player, best first, ties to the earlier
  // run: limit entries from the top, or centred on `around` when that player
  // is on the board.
  virtual BoardView board(const std::string& board, int limit,
                          std::optional<std::int64_t> around) = 0;

  // Every player's best on the board, in any order: what a node's rank
  // index is built from.
  virtual std::vector<BoardBest> bests(const std::string& board) = 0;
  // The players' chosen names in the order asked ("" for none, or a player
  // who is not there).
  virtual std::vector<std::string> names(const std::vector<std::int64_t>& players) = 0;

  // Channels on which a node tells the others sharing its database what
  // changed (PostgreSQL NOTIFY; the payload is the id). finish() sends the
  // run on kVerdictChannel itself.
  static constexpr std::string_view kVerdictChannel = "shapefall_verdict";
  static constexpr std::string_view kNameChannel = "shapefall_name";
  static constexpr std::string_view kGoneChannel = "shapefall_gone";  // a player deleted
  // Sends one such change; nothing where one node owns the database.
  virtual void announce(std::string_view /*channel*/, std::int64_t /*id*/) {}

  // The player's and the address's costs on the board so far.
  virtual Spending spending(const std::string& board, std::int64_t player,
                            const std::string& address) = 0;
  // Adds verifier CPU spent on a run (milliseconds) to its cost.
  virtual void charge(std::int64_t run, std::int64_t cpuMs) = 0;

  // A run that met this many of the server's own faults is held: only a node
  // whose verifier has passed its check takes it again (claim's maxFaults).
  static constexpr int kHeldAfterFaults = 5;

  // The queue. claim() takes the run of a board whose rules are `rules`
  // that is queued and past its retry time, or whose lease ran out, with
  // fewer than maxFaults faults, whose turn comes first (a run's turn follows
  // its player's and its address's waiting runs, so other players' runs take
  // turns with them; ties to the oldest), and leases it to `worker` until
  // now + leaseSeconds. Taking a run whose lease ran out counts a fault
  // ("lease-lost") against it: its node died or stalled.
  virtual std::optional<Job> claim(const std::string& worker, int rules, std::int64_t now,
                                   int leaseSeconds, int maxFaults = kHeldAfterFaults) = 0;
  // Extends the lease; false when the run is no longer this worker's.
  virtual bool renew(std::int64_t run, const std::string& worker, std::int64_t until) = 0;
  // Puts the run back in the queue after a setback and counts it by its
  // kind; nothing when the run is no longer this worker's.
  virtual std::optional<SetbackCounts> handBack(std::int64_t run, const std::string& worker,
                                                const Setback& setback) = 0;
  // Puts the run back in the queue, counting nothing (a node stopping).
  void release(std::int64_t run, const std::string& worker) { handBack(run, worker, {}); }
  // Records the verdict if the run is still leased to `worker`. Copies are
  // judged in the order runs were acknowledged: a verified run is a copy of
  // the earliest verified run of its board whose inputs it mostly holds
  // (*copyOf names it); and when it is not, any verified run acknowledged
  // after it that is a copy of it loses its place (rejected, its player's
  // best taken again from their other runs; *demoted, when given, lists
  // them, and on PostgreSQL each is sent on kVerdictChannel too).
  virtual Finish finish(const Verdict& verdict, const std::string& worker, std::int64_t now,
                        std::int64_t* copyOf, std::vector<std::int64_t>* demoted = nullptr) = 0;
  // A player's best verified run on the board, if any.
  virtual std::optional<BoardBest> bestOf(const std::string& board, std::int64_t player) = 0;
  // Every lease back to the queue, counting nothing (one process owns an
  // SQLite folder, so at start no lease can be alive).
  virtual void releaseAll() = 0;

  // Upkeep. Every board's id.
  virtual std::vector<std::string> boards() = 0;
  // Deletes the replays of the board's decided runs but the bests of its top
  // `kept` players; their verdicts, courses and copy signatures stay, and
  // watching one answers that it is no longer kept. Answers how many.
  virtual std::int64_t pruneReplays(const std::string& board, int kept, std::int64_t now) = 0;
  // Checkpoints the write-ahead log and truncates it, where the back end
  // keeps one of its own (SQLite).
  virtual void checkpoint() {}
  // Reads the database's schema version again: true when it is newer than
  // this build's (a newer node migrated it), and then, until a later read
  // says otherwise, newerSchema() is true, submit() throws
  // StorageUnavailable and the workers take no run.
  virtual bool readSchema() = 0;
  bool newerSchema() const { return newerSchema_.load(); }

  // Runs work in one transaction of this back end, through StorageSql's
  // statements: a write (one writer per row it locks) or a read (a
  // consistent view). Committed when work returns, rolled back when it
  // throws. On PostgreSQL work runs once more when the connection failed
  // under it, so it must start afresh each time it is called.
  virtual void transaction(bool write, const std::function<void(SqlSession&)>& work) = 0;

 protected:
  std::atomic<bool> newerSchema_{false};
};

}  // namespace server
