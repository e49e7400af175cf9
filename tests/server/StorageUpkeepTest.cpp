// The storage's upkeep: schema versions at start and while running, the
// replays deleted once a board has been closed long enough, and SQLite's
// write-ahead log truncated.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "daily/DailyChallenge.hpp"
#include "server/BoardIndexes.hpp"
#include "server/PostgresStorage.hpp"
#include "server/Router.hpp"
#include "server/ServerLog.hpp"
#include "server/SqliteStorage.hpp"
#include "server/StorageSql.hpp"
#include "server/StorageUpkeep.hpp"
#include "support/PostgresCluster.hpp"
#include "support/RouterCall.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace server;

enum class Backend { Sqlite, Postgres };

// One back end's database, opened as a node would, and written to directly
// as another node (or an older or newer server) would.
class UpkeepTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Postgres)
      cluster_ = std::make_unique<testing_support::PostgresCluster>();
  }
  std::unique_ptr<Storage> open(bool migrate = false) {
    if (GetParam() == Backend::Postgres)
      return std::make_unique<PostgresStorage>(cluster_->url(), 2, migrate);
    return std::make_unique<SqliteStorage>(dir_.path() / "upkeep.db", 2, migrate);
  }
  // SQL as another process runs it (none of it from outside).
  void sql(const std::string& text) {
    if (GetParam() == Backend::Postgres) {
      cluster_->query(text);
      return;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / "upkeep.db").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  std::string error(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  testing_support::ServerTempDir dir_;
  std::unique_ptr<testing_support::PostgresCluster> cluster_;
};

// An empty database is migrated; one at an older version only with
// --migrate, which brings back to the queue the runs rejected before for the
// server's own trouble; a newer one is refused at start in one line naming
// both versions, and seen while running, it stops new work.
TEST_P(UpkeepTest, SchemaVersionsAreMigratedOnlyWhenAskedAndANewerOneStopsNewWork) {
  const int known = StorageSql::knownSchema();
  const auto dialect =
      GetParam() == Backend::Postgres ? StorageSql::Dialect::Postgres : StorageSql::Dialect::Sqlite;
  // A database as the first version left it, with a run refused for the
  // server's fault.
  sql(StorageSql::render(
      "CREATE TABLE schema_migrations(version INTEGER PRIMARY KEY, applied {int64} NOT NULL);"
      "INSERT INTO schema_migrations VALUES(1, 0);",
      dialect));
  sql(StorageSql::migrations(dialect)[0]);
  sql("INSERT INTO boards VALUES('daily-2026-03-01', 7, 0);"
      "INSERT INTO players(token_hash, created) VALUES('t', 0);"
      "INSERT INTO runs(board, player, replay_hash, replay, claimed, status, reason, submitted, "
      "attempts) VALUES('daily-2026-03-01', 1, 'h', 'r', 5, 'rejected', "
      "'the server could not verify this run', 0, 6);");
  const std::string older = error([&] { open(false); });
  EXPECT_EQ(older, "the database's schema is version 1, older than this server's (version " +
                       std::to_string(known) +
                       "): start one server with --migrate to bring it up to date");
  auto storage = open(true);
  const auto run = storage->run(1);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, "queued");
  EXPECT_FALSE(run->reason);
  EXPECT_TRUE(storage->claim("w", 7, 10, 6));
  EXPECT_FALSE(storage->readSchema());

  // A newer server migrates the shared database.
  sql("INSERT INTO schema_migrations VALUES(" + std::to_string(known + 1) + ", 0)");
  EXPECT_TRUE(storage->readSchema());
  EXPECT_TRUE(storage->newerSchema());
  EXPECT_THROW(storage->submit({"daily-2026-03-01", 1, 5, "h2", "r2", 0, ""}), StorageUnavailable);
  storage.reset();
  EXPECT_EQ(error([&] { open(true); }),
            "the database's schema is version " + std::to_string(known + 1) +
                ", newer than this server's (version " + std::to_string(known) +
                "): run a server as new as the one that migrated it");
}

// Once a board has been closed keepDays days, the replays of its decided
// runs go but the top players' bests; verdicts stay, and watching a deleted
// one answers 410 with the game's words.
TEST_P(UpkeepTest, ReplaysOutsideTheTopGoOnceTheBoardHasBeenClosedLongEnough) {
  auto storage = open();
  const auto day = game::DailyChallenge::today();
  const std::string board = day.board();
  storage->openBoard(board, 7, 0);
  std::vector<std::int64_t> runs;  // best first
  for (int i = 0; i < 4; ++i) {
    const auto who = storage->createPlayer("p" + std::to_string(i), 0);
    runs.push_back(
        storage
            ->submit({board, who, 100 - i, "h" + std::to_string(i), "bytes" + std::to_string(i), 0, ""})
            .run);
    const auto job = storage->claim("w", 7, 10, 6);
    ASSERT_TRUE(job);
    Verdict v;
    v.run = job->run;
    v.verified = i < 3;  // the last is rejected
    v.score = job->claimed;
    v.course = "c" + std::to_string(i);
    v.reason = v.verified ? "" : "a reason";
    EXPECT_EQ(storage->finish(v, "w", 11, nullptr), Finish::Recorded);
  }
  const auto waiting = storage->submit({board, storage->createPlayer("q", 0), 1, "hq", "bq", 0, ""});
  ServerLog log;
  StorageUpkeep upkeep(*storage, log, {.keepDays = 30, .kept = 2});
  const std::int64_t due = day.closes() + 30 * 86400;
  EXPECT_EQ(upkeep.prune(due - 1), 0);
  EXPECT_EQ(storage->verifiedReplay(runs[2]), "bytes2");
  EXPECT_EQ(upkeep.prune(due), 2) << "the third verified run and the rejected one";
  EXPECT_EQ(upkeep.prune(due + 86400), 0);
  EXPECT_EQ(storage->verifiedReplay(runs[0]), "bytes0");
  EXPECT_EQ(storage->verifiedReplay(runs[1]), "bytes1");
  bool pruned = false;
  EXPECT_FALSE(storage->verifiedReplay(runs[2], &pruned));
  EXPECT_TRUE(pruned);
  EXPECT_EQ(storage->run(runs[2])->status, "verified");
  EXPECT_EQ(storage->run(runs[2])->score, 98);
  EXPECT_EQ(storage->run(runs[3])->reason, "a reason");
  EXPECT_EQ(storage->run(waiting.run)->status, "queued");
  EXPECT_TRUE(storage->claim("w", 7, 12, 6)) << "a run not yet decided keeps its bytes";

  ApiLimits limits;
  limits.enabled = false;
  testing_support::RouterCall router(*storage, limits, 7);
  const auto watch = [&](std::int64_t run) {
    return router(Request(http::verb::get, "/api/v1/runs/" + std::to_string(run) + "/replay", 11));
  };
  const auto gone = watch(runs[2]);
  EXPECT_EQ(gone.result_int(), 410);
  EXPECT_NE(gone.body().find("This run is no longer kept"), std::string::npos) << gone.body();
  EXPECT_EQ(watch(runs[0]).result_int(), 200);
  EXPECT_EQ(watch(runs[3]).result_int(), 404) << "a rejected run was never watchable";
}

INSTANTIATE_TEST_SUITE_P(Backends, UpkeepTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) {
                           return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

// The write-ahead log is checkpointed into the database and its file cut
// back to nothing.
TEST(SqliteUpkeep, ACheckpointTruncatesTheWriteAheadLog) {
  testing_support::ServerTempDir dir;
  SqliteStorage storage(dir.path() / "wal.db", 1);
  storage.openBoard("daily-2026-03-01", 7, 0);
  for (int i = 0; i < 50; ++i) storage.createPlayer("t" + std::to_string(i), 0);
  const auto wal = dir.path() / "wal.db-wal";
  ASSERT_TRUE(std::filesystem::exists(wal));
  EXPECT_GT(std::filesystem::file_size(wal), 0u);
  storage.checkpoint();
  EXPECT_EQ(std::filesystem::file_size(wal), 0u);
  EXPECT_TRUE(storage.playerByToken("t49"));
}

}  // namespace
