/*
 * Runs the server as a separate process and follows recorded daily runs through its HTTP API, from
 * submission through the verdict to the board, the replay download and the HTML page. The fixture
 * starts a server for each test on the storage named by the parameter, while the recordings and
 * the PostgreSQL cluster are shared by the suite. Verdicts come asynchronously, so a test submits,
 * awaits the run's id and only then reads the board.
 */
#include <gtest/gtest.h>

#include "daily/DailyChallenge.hpp"
#include "support/DailyRuns.hpp"
#include "support/PostgresCluster.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;

// SetUp() turns this into the server's storage argument, --data or --db.
enum class Backend { Sqlite, Postgres };

// The same behaviour on both back ends: the PostgreSQL suite starts its own
// cluster once and gives each test a fresh database in it.
class HonestRuns : public ::testing::TestWithParam<Backend> {
 protected:
  // The recordings' directory belongs to the suite because run() keeps its results from one test
  // to the next.
  static void SetUpTestSuite() { runsDir_ = new ServerTempDir; }
  static void TearDownTestSuite() {
    delete cluster_;
    cluster_ = nullptr;
    delete runsDir_;
  }
  void SetUp() override {
    // Port 0 lets the system pick a free port, which SetUp() reads back from the started server.
    std::vector<std::string> args{"--port",    "0", "--threads",       "2",
                                  "--workers", "2", "--no-rate-limits"};
    if (GetParam() == Backend::Postgres) {
      // Started by the first PostgreSQL test, so a run of the SQLite tests alone needs no cluster.
      if (!cluster_) cluster_ = new PostgresCluster;
      args.insert(args.end(), {"--db", cluster_->url()});
    } else {
      args.insert(args.end(), {"--data", (dir.path() / "data").string()});
    }
    server =
        std::make_unique<ServerProcess>(SHAPEFALL_SERVER_BINARY, args, dir.path() / "server.log");
    api = std::make_unique<Api>(server->port());
  }
  void TearDown() override {
    // The log is printed before the reset, while the server object still exists; the pointer is
    // null if SetUp() did not get that far.
    if (HasFailure() && server) std::cerr << server->log();
    server.reset();
    // The server is gone by now, so nothing of its own uses the tables being dropped. The next
    // test gets an empty schema in the same cluster.
    if (cluster_) cluster_->query("DROP SCHEMA public CASCADE; CREATE SCHEMA public;");
  }
  // The bot's daily run of today at frame time dt, recorded once per suite.
  static const RecordedRun& run(const std::string& dt) {
    // Keyed by the text of dt and kept across both back ends, which therefore submit the same
    // recordings. References into a std::map stay valid as entries are added, so a test can hold
    // several runs at once.
    static std::map<std::string, RecordedRun> runs;
    auto it = runs.find(dt);
    if (it == runs.end())
      it = runs.emplace(dt, recordRun(SHAPEFALL_BINARY, runsDir_->path(), "--daily", dt)).first;
    return it->second;
  }

  static ServerTempDir* runsDir_;
  static PostgresCluster* cluster_;
  ServerTempDir dir;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<Api> api;
};
ServerTempDir* HonestRuns::runsDir_ = nullptr;
PostgresCluster* HonestRuns::cluster_ = nullptr;

// Honest daily runs made by the headless bot are verified and ranked: each
// player's best counts once, best first; the same replay sent twice is one
// run; a verified run can be fetched to watch, and the HTML board lists it
// with its watch link.
TEST_P(HonestRuns, AreVerifiedRankedAndCanBeWatched) {
  const std::string board = testing_support::testDay().board();
  const RecordedRun& a1 = run("0.0166667");
  const RecordedRun& a2 = run("0.02");
  const RecordedRun& b1 = run("0.025");
  const PlayerLogin ann = api->newPlayer();
  const PlayerLogin bob = api->newPlayer();
  ASSERT_EQ(api->http()
                .request(boost::beast::http::verb::put,
                         "/api/v1/players/" + std::to_string(ann.id) + "/name",
                         "{\"name\": \"Ann\"}", {{"Authorization", "Bearer " + ann.token}})
                .status,
            200);

  const auto sent = api->submit(board, ann, a1.score, a1.bytes);
  ASSERT_EQ(sent.status, 202) << sent.body;
  const long long first = sent.json()["run"].get<long long>();
  EXPECT_EQ(sent.json()["status"], "queued");
  // Sent again without awaiting the first verdict: the same player and bytes must give back the
  // same id.
  const auto again = api->submit(board, ann, a1.score, a1.bytes);
  EXPECT_EQ(again.status, 202);
  EXPECT_EQ(again.json()["run"], first) << "the same replay sent twice is one run";

  const auto verdict = api->await(first);
  ASSERT_EQ(verdict["status"], "verified") << verdict.dump();
  EXPECT_EQ(verdict["score"], a1.score);
  EXPECT_EQ(verdict["rank"], 1);
  EXPECT_EQ(verdict["count"], 1);
  EXPECT_TRUE(verdict["reason"].is_null());

  // Both are submitted before either is awaited, so their verdicts may come in either order.
  const long long second = api->submit(board, ann, a2.score, a2.bytes).json()["run"];
  const long long third = api->submit(board, bob, b1.score, b1.bytes).json()["run"];
  EXPECT_EQ(api->await(second)["status"], "verified");
  EXPECT_EQ(api->await(third)["status"], "verified");

  const auto top = api->http().get("/api/v1/boards/" + board).json();
  ASSERT_EQ(top["count"], 2) << top.dump();
  ASSERT_EQ(top["entries"].size(), 2u);
  const long long annBest = std::max(a1.score, a2.score);
  // On equal scores the earlier run is expected to stand. With 50 and 40 the entry is the first
  // run, with 40 and 50 the second, and with 50 and 50 the first.
  const long long annRun = a1.score >= a2.score ? first : second;
  const bool annFirst = annBest >= b1.score;
  const auto& annEntry = top["entries"][annFirst ? 0 : 1];
  const auto& bobEntry = top["entries"][annFirst ? 1 : 0];
  EXPECT_EQ(annEntry["name"], "Ann");
  EXPECT_EQ(annEntry["score"], annBest);
  EXPECT_EQ(annEntry["run"], annRun);
  EXPECT_EQ(annEntry["rank"], annFirst ? 1 : 2);
  // Bob never set a name, so the board is expected to make one from his id.
  EXPECT_EQ(bobEntry["name"], "Player " + std::to_string(bob.id));
  EXPECT_EQ(bobEntry["score"], b1.score);
  EXPECT_EQ(bobEntry["run"], third);

  // A window of one entry around Bob must hold Bob himself, whether he ranks first or second.
  const auto around =
      api->http()
          .get("/api/v1/boards/" + board + "?limit=1&around=" + std::to_string(bob.id))
          .json();
  ASSERT_EQ(around["entries"].size(), 1u);
  EXPECT_EQ(around["entries"][0]["run"], third);

  const auto replay = api->http().get("/api/v1/runs/" + std::to_string(first) + "/replay");
  EXPECT_EQ(replay.status, 200);
  EXPECT_EQ(replay.header("Content-Type"), "application/octet-stream");
  // Compared inside EXPECT_TRUE so that a mismatch does not print two binary replays.
  EXPECT_TRUE(replay.body == a1.bytes) << "the replay to watch is the bytes sent";

  const auto page = api->http().get("/board");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.header("Content-Type").find("text/html"), std::string::npos);
  EXPECT_NE(page.body.find(">Ann<"), std::string::npos);
  EXPECT_NE(page.body.find("href=\"index.html?replay=/api/v1/runs/" + std::to_string(third) +
                           "/replay\""),
            std::string::npos)
      << page.body;

  const auto daily = api->http().get("/api/v1/daily").json();
  EXPECT_EQ(daily["board"], board);
  // The seed is expected as a JSON string, not a number.
  EXPECT_EQ(daily["seed"], std::to_string(game::DailyChallenge::today().seed()));
  EXPECT_EQ(daily["rules"], game::kRulesVersion);
  EXPECT_EQ(daily["closes"], game::DailyChallenge::today().closes());
}

INSTANTIATE_TEST_SUITE_P(Storage, HonestRuns, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) {
                           // Names the cases by back end, so a failure reads as ending in /Sqlite
                           // or /Postgres instead of an index.
                           return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
