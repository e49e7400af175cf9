#include <gtest/gtest.h>
#include <sys/wait.h>

#include <future>
#include <thread>

#include "daily/DailyChallenge.hpp"
#include "support/DailyRuns.hpp"
#include "support/DistinctRuns.hpp"
#include "support/PostgresCluster.hpp"
#include "support/RawSocket.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;
namespace http = boost::beast::http;

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// The bot's daily run at frame time dt, recorded once per process.
const RecordedRun& dailyRun(const std::string& dt) {
  static ServerTempDir dir;
  static std::map<std::string, RecordedRun> runs;
  auto it = runs.find(dt);
  if (it == runs.end())
    it = runs.emplace(dt, recordRun(SHAPEFALL_BINARY, dir.path(), "--daily", dt)).first;
  return it->second;
}

std::unique_ptr<ServerProcess> sqliteServer(const ServerTempDir& dir,
                                            std::vector<std::string> more = {}) {
  std::vector<std::string> args{"--port",    "0", "--data",          (dir.path() / "data").string(),
                                "--workers", "1", "--no-rate-limits"};
  args.insert(args.end(), more.begin(), more.end());
  return std::make_unique<ServerProcess>(SHAPEFALL_SERVER_BINARY, args, dir.path() / "server.log");
}

// A raw GET with headers, on a connection of its own.
std::string rawGet(const std::string& target, const std::string& headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// Runs and boards carry an entity tag: the same answer is a 304 with no
// body, a changed one a 200 with a new tag. A wait answers as soon as the
// verdict is there; on a run that does not change it answers at its end,
// with a 304 for the tag the client has.
TEST(Serving, TagsAnswer304AndAWaitEndsOnTheVerdictOrItsTime) {
  ServerTempDir dir;
  const auto server = sqliteServer(dir);
  const Api api(server->port());
  const std::string board = testing_support::testDay().board();
  const auto boardBefore = api.http().get("/api/v1/boards/" + board);
  ASSERT_EQ(boardBefore.status, 200);
  const std::string boardTag = boardBefore.header("ETag");
  ASSERT_FALSE(boardTag.empty());
  const auto same = api.http().request(http::verb::get, "/api/v1/boards/" + board, {},
                                       {{"If-None-Match", boardTag}});
  EXPECT_EQ(same.status, 304);
  EXPECT_TRUE(same.body.empty());

  const RecordedRun& run = dailyRun("0.0166667");
  const PlayerLogin ann = api.newPlayer();
  const auto sent = api.submit(board, ann, run.score, run.bytes);
  ASSERT_EQ(sent.status, 202) << sent.body;
  const std::string id = std::to_string(sent.json()["run"].get<long long>());

  // The wait is answered by the verdict, well before its 20 s.
  const auto asked = Clock::now();
  const auto waited = api.http().request(http::verb::get, "/api/v1/runs/" + id + "?wait=20", {}, {},
                                         std::chrono::seconds(60));
  ASSERT_EQ(waited.status, 200) << server->log();
  EXPECT_EQ(waited.json()["status"], "verified") << waited.body;
  EXPECT_EQ(waited.json()["rank"], 1);
  EXPECT_LT(secondsSince(asked), 19.0);
  const std::string runTag = waited.header("ETag");

  // Nothing changes any more: a wait with the tag ends at its time, as a 304.
  const auto idle = Clock::now();
  const auto timedOut = api.http().request(http::verb::get, "/api/v1/runs/" + id + "?wait=1", {},
                                           {{"If-None-Match", runTag}});
  EXPECT_EQ(timedOut.status, 304);
  EXPECT_GE(secondsSince(idle), 0.9);
  EXPECT_LT(secondsSince(idle), 5.0);
  // Without the tag a decided run answers at once.
  const auto atOnce = Clock::now();
  EXPECT_EQ(api.http().get("/api/v1/runs/" + id + "?wait=20").status, 200);
  EXPECT_LT(secondsSince(atOnce), 5.0);
  EXPECT_EQ(api.http().get("/api/v1/runs/" + id + "?wait=soon").status, 400);

  // The board changed with the verdict: its old tag gets the new answer.
  const auto boardAfter = api.http().request(http::verb::get, "/api/v1/boards/" + board, {},
                                             {{"If-None-Match", boardTag}});
  EXPECT_EQ(boardAfter.status, 200);
  EXPECT_NE(boardAfter.header("ETag"), boardTag);
  EXPECT_EQ(boardAfter.json()["count"], 1);
}

// Waiters are capped: past the cap a wait is answered at once, and a
// stopping server (SIGTERM) answers every waiter at once, then the requests
// it had read, and exits 0.
TEST(Serving, WaitersAreCappedAndSigtermAnswersEveryoneAndExitsZero) {
  ServerTempDir dir;
  const auto server = sqliteServer(dir, {"--max-waiters", "3"});
  const Api api(server->port());
  const std::string board = testing_support::testDay().board();
  const RecordedRun& run = dailyRun("0.0166667");
  const PlayerLogin ann = api.newPlayer();
  const std::string id =
      std::to_string(api.submit(board, ann, run.score, run.bytes).json()["run"].get<long long>());
  const auto decided = api.await(std::stoll(id));
  ASSERT_EQ(decided["status"], "verified") << server->log();
  const std::string tag = api.http().get("/api/v1/runs/" + id).header("ETag");

  // Three wait (the run will not change) ...
  std::vector<std::unique_ptr<RawSocket>> waiting;
  for (int i = 0; i < 3; ++i) {
    waiting.push_back(std::make_unique<RawSocket>(server->port()));
    ASSERT_TRUE(waiting.back()->send(
        rawGet("/api/v1/runs/" + id + "?wait=20", "If-None-Match: " + tag + "\r\n")));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (auto& w : waiting) EXPECT_FALSE(w->closedByPeer(std::chrono::milliseconds(0)));
  // ... and a fourth is answered at once.
  const auto fourth = Clock::now();
  EXPECT_EQ(
      api.http()
          .request(http::verb::get, "/api/v1/runs/" + id + "?wait=20", {}, {{"If-None-Match", tag}})
          .status,
      304);
  EXPECT_LT(secondsSince(fourth), 5.0);

  // Requests sent whole just before the signal: new players, on
  // connections of their own.
  std::vector<std::unique_ptr<RawSocket>> posts;
  for (int i = 0; i < 8; ++i) {
    posts.push_back(std::make_unique<RawSocket>(server->port()));
    ASSERT_TRUE(posts.back()->send(
        "POST /api/v1/players HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"));
  }
  const auto stopping = Clock::now();
  ::kill(server->pid(), SIGTERM);
  for (auto& w : waiting) {
    const std::string answer = w->receiveAll(std::chrono::seconds(8));
    EXPECT_EQ(answer.rfind("HTTP/1.1 304", 0), 0u) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
  }
  EXPECT_LT(secondsSince(stopping), 5.0) << "the waiters were answered at once";
  for (auto& p : posts) {
    const std::string answer = p->receiveAll(std::chrono::seconds(8));
    EXPECT_EQ(answer.rfind("HTTP/1.1 201", 0), 0u) << answer;
  }
  // It exits by itself, with 0 (a loaded machine may take a while to
  // hand back and close; the harness' own stop would signal it again).
  int status = -1;
  const auto exiting = Clock::now();
  while (::waitpid(server->pid(), &status, WNOHANG) == 0 && secondsSince(exiting) < 60)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(WIFEXITED(status)) << server->log();
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << server->log();
  EXPECT_NE(server->log().find("stopping"), std::string::npos);
}

// Two nodes on one PostgreSQL database: a verdict recorded by one shows on
// the other's board within a second, through the other's own index (built
// before the verdict, and told by NOTIFY).
TEST(Serving, AnotherNodesVerdictShowsWithinASecond) {
  PostgresCluster cluster;
  ServerTempDir dir;
  const auto node = [&](const std::string& name, const std::string& workers) {
    return std::make_unique<ServerProcess>(
        SHAPEFALL_SERVER_BINARY,
        std::vector<std::string>{"--port", "0", "--db", cluster.url(), "--workers", workers,
                                 "--no-rate-limits"},
        dir.path() / (name + ".log"));
  };
  // Only A verifies: B hears of verdicts.
  const auto a = node("a", "1");
  const auto b = node("b", "1");
  const Api onA(a->port());
  const Api onB(b->port());
  const std::string board = testing_support::testDay().board();
  ASSERT_EQ(onB.http().get("/api/v1/boards/" + board).json()["count"], 0);  // B's index is built

  const RecordedRun& run = dailyRun("0.0166667");
  const PlayerLogin ann = onA.newPlayer();
  const auto sent = onA.submit(board, ann, run.score, run.bytes);
  ASSERT_EQ(sent.status, 202);
  const long long id = sent.json()["run"].get<long long>();
  // Whichever node verified it, the other one's board must show it.
  const auto verdict = onA.await(id);
  ASSERT_EQ(verdict["status"], "verified") << a->log() << b->log();
  const auto seen = Clock::now();
  bool onBoth = false;
  while (secondsSince(seen) < 3.0 && !onBoth) {
    const auto ja = onA.http().get("/api/v1/boards/" + board).json();
    const auto jb = onB.http().get("/api/v1/boards/" + board).json();
    onBoth = ja["count"] == 1 && jb["count"] == 1;
    if (!onBoth) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(onBoth) << a->log() << b->log();
  EXPECT_LT(secondsSince(seen), 1.0);
  const auto entry = onB.http().get("/api/v1/boards/" + board).json()["entries"][0];
  EXPECT_EQ(entry["run"], id);
  EXPECT_EQ(entry["score"], run.score);
}

// A node whose listener lost the database hears nothing of the verdicts
// other nodes record meanwhile. Once it listens again it reads its boards
// afresh, so the runs verified while it was away are ranked on its board
// at once (not only once some later verdict or a read of the run itself
// reaches it). Node B connects as a role of its own: refusing that role's
// logins and cutting its connections keeps B's listener away while A goes on.
TEST(Serving, ANodeRanksTheRunsItMissedRightAfterItsListenerReconnects) {
  PostgresCluster cluster;
  ServerTempDir dir;
  cluster.query("CREATE ROLE nodeb LOGIN SUPERUSER");
  std::string urlB = cluster.url();
  urlB.replace(urlB.find("postgres@"), 9, "nodeb@");
  const auto node = [&](const std::string& name, const std::string& url) {
    return std::make_unique<ServerProcess>(
        SHAPEFALL_SERVER_BINARY,
        std::vector<std::string>{"--port", "0", "--db", url, "--workers", "1", "--no-rate-limits"},
        dir.path() / (name + ".log"));
  };
  const auto a = node("a", cluster.url());
  const auto b = node("b", urlB);
  const Api onA(a->port());
  const Api onB(b->port());
  const std::string board = testDay().board();
  const auto boardOn = [&](const Api& api) {
    return api.http().get("/api/v1/boards/" + board).json();
  };
  ASSERT_EQ(boardOn(onB)["count"], 0);  // B's index is built, and B listens
  const std::vector<RecordedRun> runs = distinctRuns(dir.path(), 2);

  // B is cut off: its listener and pooled connections closed, and no new
  // one let in, so it can neither hear nor verify.
  cluster.query("ALTER ROLE nodeb NOLOGIN");
  cluster.query(
      "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = 'nodeb'");
  for (const RecordedRun& run : runs) {
    const auto sent = onA.submit(board, onA.newPlayer(), run.score, run.bytes);
    ASSERT_EQ(sent.status, 202) << sent.body;
    ASSERT_EQ(onA.await(sent.json()["run"].get<long long>())["status"], "verified") << a->log();
  }
  const auto want = boardOn(onA);
  ASSERT_EQ(want["count"], 2);
  // B's board is its index as it was: nothing was heard.
  EXPECT_EQ(boardOn(onB)["count"], 0) << b->log();

  cluster.query("ALTER ROLE nodeb LOGIN");
  const auto back = Clock::now();
  nlohmann::json got;
  // The listener tries again every second, then reads the board again.
  while (secondsSince(back) < 10.0) {
    const auto answer = onB.http().get("/api/v1/boards/" + board);
    if (answer.status == 200 && (got = answer.json())["count"] == 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_LT(secondsSince(back), 4.0) << b->log();
  ASSERT_EQ(got["count"], 2) << b->log();
  EXPECT_EQ(got["entries"], want["entries"]);
  EXPECT_NE(b->log().find("listening to the other nodes again"), std::string::npos) << b->log();
}

// A bearer token is looked up in the database off the HTTP threads: while a
// lookup waits (another session holds the players' table), a board read the
// node answers from memory is answered at once, on a server of one HTTP
// thread, and the waiting request is answered once the table is free.
TEST(Serving, ATokenLookupWaitingForTheDatabaseHoldsNoHttpThread) {
  PostgresCluster cluster;
  ServerTempDir dir;
  ServerProcess server(SHAPEFALL_SERVER_BINARY,
                       {"--port", "0", "--db", cluster.url(), "--threads", "1", "--workers", "1",
                        "--no-rate-limits"},
                       dir.path() / "server.log");
  const Api api(server.port());
  const std::string board = game::DailyChallenge::today().board();
  const PlayerLogin ann = api.newPlayer();
  ASSERT_EQ(api.http().get("/api/v1/boards/" + board).status, 200);  // its index is built

  auto holder = std::async(std::launch::async, [&] {
    return cluster.query(
        "BEGIN; LOCK TABLE players IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(4); COMMIT");
  });
  const auto locked = [&] {
    return cluster.query(
               "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE "
               "c.relname = 'players' AND l.mode = 'AccessExclusiveLock' AND l.granted") == "1";
  };
  const auto asked = Clock::now();
  while (!locked() && secondsSince(asked) < 10.0)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(locked());
  auto naming = std::async(std::launch::async, [&] {
    return api.http().request(
        http::verb::put, "/api/v1/players/" + std::to_string(ann.id) + "/name", R"({"name":"Ann"})",
        {{"Authorization", "Bearer " + ann.token}, {"Content-Type", "application/json"}});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its lookup waits by now

  const auto read = Clock::now();
  const auto answer = api.http().get("/api/v1/boards/" + board);
  EXPECT_EQ(answer.status, 200) << answer.body;
  EXPECT_LT(secondsSince(read), 1.0) << server.log();
  EXPECT_EQ(naming.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "the name was set before the table was free: the lookup never waited";
  EXPECT_EQ(naming.get().status, 200) << server.log();
  holder.get();
}

}  // namespace
