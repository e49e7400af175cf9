#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "server/RankIndex.hpp"
#include "server/Storage.hpp"

namespace server {

// This node's rank index of each board in use, so that no read counts a
// board's rows: a board's index is built from the database the first time
// it is asked for (callers meanwhile wait for that one build), then kept
// up to date by decided(), which every verdict reaches (this node's
// workers', and other nodes' through PostgreSQL NOTIFY). The top-100 answer
// is cached per board version. At most kBoards boards are held; the least
// recently read goes first. Thread-safe.
class BoardIndexes {
 public:
  static constexpr std::size_t kBoards = 8;
  static constexpr int kTop = 100;  // entries the cached answer holds

  // storage must outlive this.
  explicit BoardIndexes(Storage& storage);

  // A verified run's place: the board's players, and its rank (1 + the
  // other players whose best beats it). A run the index has not heard of is
  // taken into it first.
  struct Standing {
    std::int64_t count = 0;
    std::int64_t rank = 0;
  };
  Standing standing(const std::string& board, std::int64_t player, std::int64_t score,
                    std::int64_t run);
  std::int64_t count(const std::string& board);

  // The board's answer for `GET /api/v1/boards/{board}`: limit entries from
  // the top, or centred on `around` when that player is on the board, as
  // JSON {"board", "count", "entries": [{"rank", "player", "name", "score",
  // "run"}]}, with its entity tag.
  struct Answer {
    std::shared_ptr<const std::string> body;
    std::string etag;
  };
  Answer answer(const std::string& board, int limit, std::optional<std::int64_t> around);
  // The same answer when memory alone gives it, without the database and
  // without waiting: the board's index is built, its cached top 100 is
  // current, and the rows asked for are among them. Nothing otherwise (then
  // answer() on a thread that may block). Never touches storage.
  std::optional<Answer> answerFromMemory(const std::string& board, int limit,
                                         std::optional<std::int64_t> around);
  // The same entries as a view (the HTML page).
  BoardView view(const std::string& board, int limit);

  // A verdict on this run was stored: read it and take it into its board's
  // index if that board is held.
  void decided(std::int64_t run);
  // A run was rejected: a verified run that lost its place (a copy found
  // after its verdict) leaves the index, and its player's best is read again.
  // A player was deleted: the bests they held (board, run; none when
  // another node deleted them) and any the held indexes have of them leave.
  void playerGone(std::int64_t player,
                  const std::vector<std::pair<std::string, std::int64_t>>& bests);
  // A player's name changed: the cached answers that show it are dropped.
  void renamed(std::int64_t player);
  // Builds every held index again from the database (after a lost
  // connection to the other nodes' news), serving the old one meanwhile.
  void reload();
  // Starts building a board's index now (at start, for today's board).
  void warm(const std::string& board) { count(board); }

 private:
  struct Row {
    std::int64_t rank, player, score, run;
    std::array<char, 32> name;  // the shown name, not terminated
    std::uint8_t nameLength;
  };
  struct Top {
    std::uint64_t version = 0;
    std::int64_t count = 0;
    std::vector<Row> rows;  // up to kTop
    Answer full;            // the answer of limit kTop from the top
  };
  struct Board {
    std::shared_mutex mutex;
    std::condition_variable_any ready;  // with mutex
    bool built = false;
    bool failed = false;
    bool rebuilding = false;
    std::vector<BoardBest> pending;  // heard while (re)building; guarded by mutex
    std::vector<BoardBest> dropped;  // places lost meanwhile (score unused); guarded by mutex
    RankIndex index;                 // guarded by mutex
    std::uint64_t version = 1;       // raised by every change; guarded by mutex
    std::mutex topMutex;
    std::shared_ptr<const Top> top;  // guarded by topMutex
    std::chrono::steady_clock::time_point used;
  };

  void lostPlace(const std::string& board, std::int64_t player, std::int64_t run);
  std::shared_ptr<Board> get(const std::string& board);
  std::shared_ptr<Board> held(const std::string& board);
  void build(Board& b, const std::string& board);
  // The cached top answer at the board's version, made now when stale; with
  // mayRead false, nothing when it is stale (making it may read names).
  std::shared_ptr<const Top> top(Board& b, const std::string& board, bool mayRead = true);
  // answer()'s work on a held board; nothing only when !mayRead and the
  // answer needs the database.
  std::optional<Answer> answerOf(Board& b, const std::string& board, int limit,
                                 std::optional<std::int64_t> around, bool mayRead);
  // Rows [from, from + limit) of the index with their names.
  std::vector<Row> rows(Board& b, std::int64_t from, int limit, const Top* known);
  static Answer write(const std::string& board, std::int64_t count, const Row* rows, std::size_t n);

  Storage& storage_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Board>> boards_;  // guarded by mutex_
};

}  // namespace server
