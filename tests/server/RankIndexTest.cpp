#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <random>

#include "server/BoardIndexes.hpp"
#include "server/RankIndex.hpp"
#include "server/SqliteStorage.hpp"
#include "support/ServerHarness.hpp"

namespace {

using server::BoardBest;

// The index keeps each player's best (a worse or equal later run never
// replaces it), orders by score with ties to the earlier run, and a rank
// never counts the player's own best, at both ends of the board.
TEST(RankIndex, KeepsEachPlayersBestInBoardOrder) {
  server::RankIndex index;
  EXPECT_TRUE(index.offer({1, 500, 10}));
  EXPECT_TRUE(index.offer({2, 700, 11}));
  EXPECT_TRUE(index.offer({3, 500, 9}));    // ties 1's score, earlier run: ahead of 1
  EXPECT_FALSE(index.offer({2, 600, 12}));  // worse: 2 keeps 700
  EXPECT_FALSE(index.offer({2, 700, 13}));  // equal and later: kept out
  EXPECT_FALSE(index.offer({1, 500, 10}));  // heard twice
  EXPECT_TRUE(index.offer({1, 800, 14}));   // better: replaces 1's best
  EXPECT_EQ(index.size(), 3);

  std::vector<std::int64_t> order;
  index.range(0, 10, [&](const BoardBest& b) { order.push_back(b.player); });
  EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(index.rankOf(1, 800, 14), 1);  // the top
  EXPECT_EQ(index.rankOf(3, 500, 9), 3);   // the bottom
  EXPECT_EQ(index.rankOf(2, 600, 12), 2);  // 2's own worse run: 2's best does not count
  EXPECT_EQ(index.rankOf(4, 700, 11), 2);  // a stranger tying 2's run id and score
  EXPECT_EQ(index.rankOf(4, 700, 15), 3);  // a tie, later: behind
  EXPECT_EQ(index.rankOf(4, 0, 99), 4);    // below everyone
  order.clear();
  index.range(2, 10, [&](const BoardBest& b) { order.push_back(b.player); });
  EXPECT_EQ(order, (std::vector<std::int64_t>{3}));
  index.range(3, 10, [&](const BoardBest&) { ADD_FAILURE() << "past the end"; });
  EXPECT_EQ(index.best(2)->score, 700);
  EXPECT_FALSE(index.best(9));
}

// A board in SQLite with many ties: every rank and window the node's index
// answers is the database's own (the counting queries), at the top, at the
// bottom and around each player, also after verdicts heard since it was
// built.
TEST(BoardIndexes, AnswerWhatTheDatabaseCounts) {
  testing_support::ServerTempDir dir;
  const auto file = dir.path() / "db";
  server::SqliteStorage storage(file, 2);
  const std::string board = "daily-2026-05-06";
  storage.openBoard(board, 1, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const auto exec = [&](const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  };
  // 300 players, scores from a handful of values (ties everywhere), some
  // with a name; run ids shuffled against player ids.
  std::mt19937 random(7);
  std::vector<int> runs(300);
  for (int i = 0; i < 300; ++i) runs[i] = 1000 + i;
  std::shuffle(runs.begin(), runs.end(), random);
  exec("BEGIN");
  for (int p = 1; p <= 300; ++p) {
    const int score = static_cast<int>(random() % 6) * 100;
    const int run = runs[static_cast<std::size_t>(p - 1)];
    exec("INSERT INTO players(id, token_hash, name, created) VALUES(" + std::to_string(p) + ", 'h" +
         std::to_string(p) + "', '" + (p % 3 ? "" : "N" + std::to_string(p)) + "', 0)");
    exec(
        "INSERT INTO runs(id, board, player, replay_hash, replay, claimed, status, score, "
        "submitted) VALUES(" +
        std::to_string(run) + ", '" + board + "', " + std::to_string(p) + ", 'r" +
        std::to_string(run) + "', x'00', 0, 'verified', " + std::to_string(score) + ", 0)");
    exec("INSERT INTO bests(board, player, run, score) VALUES('" + board + "', " +
         std::to_string(p) + ", " + std::to_string(run) + ", " + std::to_string(score) + ")");
  }
  exec("COMMIT");

  server::BoardIndexes indexes(storage);
  const auto same = [&](std::optional<std::int64_t> around, int limit) {
    SCOPED_TRACE("around " + std::to_string(around.value_or(0)) + " limit " +
                 std::to_string(limit));
    const server::BoardView want = storage.board(board, limit, around);
    const auto answer = indexes.answer(board, limit, around);
    // From memory, when it answers at all, the very same bytes.
    if (const auto fast = indexes.answerFromMemory(board, limit, around)) {
      EXPECT_EQ(*fast->body, *answer.body);
      EXPECT_EQ(fast->etag, answer.etag);
    }
    const auto got = nlohmann::json::parse(*answer.body);
    ASSERT_EQ(got["count"], want.count);
    ASSERT_EQ(got["entries"].size(), want.entries.size());
    for (std::size_t i = 0; i < want.entries.size(); ++i) {
      const auto& w = want.entries[i];
      const auto& g = got["entries"][i];
      EXPECT_EQ(g["rank"], w.rank);
      EXPECT_EQ(g["player"], w.player);
      EXPECT_EQ(g["name"], w.shownName());
      EXPECT_EQ(g["score"], w.score);
      EXPECT_EQ(g["run"], w.run);
    }
  };
  const auto check = [&] {
    same(std::nullopt, 100);
    same(std::nullopt, 7);
    for (std::int64_t p = 1; p <= 301; p += 1) {
      same(p, 20);
      if (const auto info =
              storage.run(runs[static_cast<std::size_t>(std::min<std::int64_t>(p, 300) - 1)])) {
        const auto standing = indexes.standing(board, info->player, *info->score, info->id);
        EXPECT_EQ(standing.rank, storage.runCounted(info->id)->rank);
        EXPECT_EQ(standing.count, 300);
      }
    }
  };
  check();
  // Verdicts after the build: a better run for a player at the bottom, and
  // a tie with the top taken by a later run, reach the index.
  exec(
      "INSERT INTO runs(id, board, player, replay_hash, replay, claimed, status, score, "
      "submitted) VALUES(5000, '" +
      board +
      "', 5, 'x5000', x'00', 0, 'verified', 900, 0), "
      "(5001, '" +
      board + "', 6, 'x5001', x'00', 0, 'verified', 900, 0)");
  exec("UPDATE bests SET run = 5000, score = 900 WHERE board = '" + board + "' AND player = 5");
  exec("UPDATE bests SET run = 5001, score = 900 WHERE board = '" + board + "' AND player = 6");
  indexes.decided(5001);
  indexes.decided(5000);
  check();
  EXPECT_EQ(
      nlohmann::json::parse(*indexes.answer(board, 2, std::nullopt).body)["entries"][0]["run"],
      5000);
  sqlite3_close(db);
}

// A read answered on the HTTP thread never reaches the database: memory
// answers only a built board whose cached top 100 is current and rows among
// them; anything else (a board not read yet, a verdict since the top was
// made, a window below the top 100, whose names are in the database) is left
// to answer() on a thread that may block.
TEST(BoardIndexes, AnswerFromMemoryOnlyWhatNeedsNoDatabase) {
  testing_support::ServerTempDir dir;
  const auto file = dir.path() / "db";
  server::SqliteStorage storage(file, 2);
  const std::string board = "daily-2026-05-07";
  storage.openBoard(board, 1, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const auto exec = [&](const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  };
  // 150 players, player p's run 1000 + p scoring 10 * p: player 150 leads.
  const auto verified = [&](int player, int run, int score) {
    exec("INSERT OR IGNORE INTO players(id, token_hash, name, created) VALUES(" +
         std::to_string(player) + ", 'h" + std::to_string(player) + "', '', 0)");
    exec(
        "INSERT INTO runs(id, board, player, replay_hash, replay, claimed, status, score, "
        "submitted) VALUES(" +
        std::to_string(run) + ", '" + board + "', " + std::to_string(player) + ", 'r" +
        std::to_string(run) + "', x'00', 0, 'verified', " + std::to_string(score) + ", 0)");
    exec("INSERT INTO bests(board, player, run, score) VALUES('" + board + "', " +
         std::to_string(player) + ", " + std::to_string(run) + ", " + std::to_string(score) +
         ") ON CONFLICT(board, player) DO UPDATE SET run = excluded.run, score = excluded.score");
  };
  exec("BEGIN");
  for (int p = 1; p <= 150; ++p) verified(p, 1000 + p, 10 * p);
  exec("COMMIT");

  server::BoardIndexes indexes(storage);
  EXPECT_FALSE(indexes.answerFromMemory(board, 100, std::nullopt)) << "a board never read";
  indexes.answer(board, 100, std::nullopt);  // builds the index and its top

  struct Case {
    const char* what;
    int limit;
    std::optional<std::int64_t> around;
    bool fromMemory;
  };
  const Case cases[] = {
      {"the top 100", 100, std::nullopt, true},
      {"the top 7", 7, std::nullopt, true},
      {"around rank 11, inside the top", 20, 140, true},
      {"around a player not on the board: the top", 20, 999, true},
      {"around rank 120, below the top 100", 20, 31, false},
      {"around the last player", 100, 1, false},
  };
  const auto walk = [&](const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(when) + ": " + c.what);
      const auto fast = indexes.answerFromMemory(board, c.limit, c.around);
      ASSERT_EQ(fast.has_value(), c.fromMemory);
      if (fast) {
        EXPECT_EQ(*fast->body, *indexes.answer(board, c.limit, c.around).body);
      }
    }
  };
  walk("built");

  // A verdict since: the cached top is stale, and making it again may read
  // names, so memory answers nothing until a blocking read has made it.
  verified(40, 5000, 5000);
  indexes.decided(5000);
  EXPECT_FALSE(indexes.answerFromMemory(board, 100, std::nullopt)) << "a stale top";
  EXPECT_FALSE(indexes.answerFromMemory(board, 7, std::nullopt)) << "a stale top";
  const auto made = nlohmann::json::parse(*indexes.answer(board, 100, std::nullopt).body);
  EXPECT_EQ(made["entries"][0]["run"], 5000);
  const auto fresh = indexes.answerFromMemory(board, 100, std::nullopt);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(nlohmann::json::parse(*fresh->body), made);
  walk("after a verdict");
  sqlite3_close(db);
}

}  // namespace
