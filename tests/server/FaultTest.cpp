#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>

#include "daily/DailyChallenge.hpp"
#include "support/DailyRuns.hpp"
#include "support/PostgresCluster.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;

// count honest daily runs of players of their own (the bot with a seed of
// its own each, at its own frame time: runs of the one fixed bot are the
// same inputs, copies of each other), recorded four at a time.
std::vector<RecordedRun> distinctRuns(const std::filesystem::path& dir, int count) {
  std::vector<RecordedRun> runs(static_cast<std::size_t>(count));
  std::atomic<int> next = 0;
  std::vector<std::future<void>> players;
  for (int t = 0; t < 4; ++t)
    players.push_back(std::async(std::launch::async, [&] {
      for (int i; (i = next++) < count;) {
        char dt[16];
        std::snprintf(dt, sizeof dt, "%.4f", 0.0167 + 0.0001 * i);
        runs[static_cast<std::size_t>(i)] =
            recordRun(SHAPEFALL_BINARY, dir, "--daily --bot-seed " + std::to_string(i + 1), dt);
      }
    }));
  for (auto& p : players) p.get();
  return runs;
}

// Sends each run from a player of its own, from `threads` clients at once,
// to the nodes in turn; a submission that gets no answer (its node is down)
// is sent again to the next node, as the game's outbox does. Calls acked
// after each 202. Answers the run ids, in the runs' order.
std::vector<long long> submitAll(const std::vector<Api>& nodes,
                                 const std::vector<RecordedRun>& runs, int threads,
                                 const std::function<void(int)>& acked) {
  const std::string board = game::DailyChallenge::today().board();
  std::vector<long long> ids(runs.size(), 0);
  std::atomic<int> next = 0;
  std::atomic<int> acks = 0;
  std::vector<std::future<void>> clients;
  for (int t = 0; t < threads; ++t)
    clients.push_back(std::async(std::launch::async, [&] {
      for (int i; (i = next++) < static_cast<int>(runs.size());) {
        PlayerLogin player;
        for (int tries = 0; player.token.empty() && tries < 200; ++tries) {
          const auto a = nodes[static_cast<std::size_t>(i + tries) % nodes.size()].http().post(
              "/api/v1/players", "");
          if (a.status == 201)
            player = {a.json()["id"], a.json()["token"]};
          else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (int tries = 0; ids[static_cast<std::size_t>(i)] == 0 && tries < 200; ++tries) {
          const auto& node = nodes[static_cast<std::size_t>(i + tries) % nodes.size()];
          const auto a = node.submit(board, player, runs[static_cast<std::size_t>(i)].score,
                                     runs[static_cast<std::size_t>(i)].bytes);
          if (a.status == 202) {
            ids[static_cast<std::size_t>(i)] = a.json()["run"];
            acked(++acks);
          } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        }
      }
    }));
  for (auto& c : clients) c.get();
  return ids;
}

// Waits (a minute at most) until count reaches n.
bool reached(const std::atomic<int>& count, int n) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (count < n && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return count >= n;
}

// kill -9 of the SQLite server while runs arrive: every run that got a 202 is
// there after a restart and gets verified.
TEST(Faults, KillNineOfTheSqliteServerLosesNoAcknowledgedRun) {
  ServerTempDir dir;
  const std::vector<RecordedRun> runs = distinctRuns(dir.path(), 24);
  ServerProcess server(SHAPEFALL_SERVER_BINARY,
                       {"--port", "0", "--data", (dir.path() / "data").string(), "--threads", "4",
                        "--workers", "1", "--no-rate-limits"},
                       dir.path() / "server.log");
  std::vector<Api> nodes{Api(server.port())};
  std::atomic<int> acks = 0;
  auto sending = std::async(std::launch::async,
                            [&] { return submitAll(nodes, runs, 4, [&](int n) { acks = n; }); });
  // Killed (and restarted) from this thread: a server dies with the thread
  // that started it.
  ASSERT_TRUE(reached(acks, 10));
  server.kill9();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  server.restart();
  const std::vector<long long> ids = sending.get();
  std::set<long long> distinct;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ASSERT_NE(ids[i], 0) << "run " << i << " never got a 202";
    distinct.insert(ids[i]);
    const auto verdict = nodes[0].await(ids[i]);
    EXPECT_EQ(verdict["status"], "verified") << verdict.dump();
    EXPECT_EQ(verdict["score"], runs[i].score);
  }
  EXPECT_EQ(distinct.size(), runs.size());
  EXPECT_EQ(nodes[0]
                .http()
                .get("/api/v1/boards/" + game::DailyChallenge::today().board())
                .json()["count"],
            static_cast<int>(runs.size()));
  if (HasFailure()) std::cerr << server.log();
}

// Three nodes on one PostgreSQL; one is killed and restarted while 200 runs
// arrive. Every run is verified exactly once: each has one verdict, the board
// holds each player once, and a run the dead node was playing was claimed
// again by another.
TEST(Faults, ThreeNodesOnPostgresVerifyEveryRunOnceThoughOneIsKilled) {
  ServerTempDir dir;
  PostgresCluster cluster;
  const std::vector<RecordedRun> runs = distinctRuns(dir.path(), 200);
  std::vector<std::unique_ptr<ServerProcess>> servers;
  std::vector<Api> nodes;
  for (int n = 0; n < 3; ++n) {
    servers.push_back(std::make_unique<ServerProcess>(
        SHAPEFALL_SERVER_BINARY,
        std::vector<std::string>{"--port", "0", "--db", cluster.url(), "--threads", "2",
                                 "--workers", "1", "--no-rate-limits"},
        dir.path() / ("node" + std::to_string(n) + ".log")));
    nodes.emplace_back(servers.back()->port());
  }
  std::atomic<int> acks = 0;
  auto sending = std::async(std::launch::async,
                            [&] { return submitAll(nodes, runs, 6, [&](int n) { acks = n; }); });
  ASSERT_TRUE(reached(acks, 60));
  servers[1]->kill9();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  servers[1]->restart();
  const std::vector<long long> ids = sending.get();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ASSERT_NE(ids[i], 0) << "run " << i << " never got a 202";
    const auto verdict = nodes[0].await(ids[i], std::chrono::seconds(120));
    ASSERT_EQ(verdict["status"], "verified") << verdict.dump();
    EXPECT_EQ(verdict["score"], runs[i].score);
  }
  EXPECT_EQ(cluster.query("SELECT count(*) FROM runs"), "200");
  EXPECT_EQ(cluster.query("SELECT count(*) FROM runs WHERE status = 'verified'"), "200");
  EXPECT_EQ(cluster.query("SELECT count(*) FROM bests"), "200");
  EXPECT_NE(cluster.query("SELECT count(*) FROM runs WHERE attempts > 1"), "0")
      << "the killed node held no lease";
  // One verdict line per run across the nodes' logs.
  std::map<long long, int> verdicts;
  for (const auto& s : servers) {
    std::istringstream log(s->log());
    for (std::string line; std::getline(log, line);) {
      const auto at = line.find(" run ");
      if (at == std::string::npos || line.find(": verified, score") == std::string::npos) continue;
      ++verdicts[std::stoll(line.substr(at + 5))];
    }
  }
  for (const long long id : ids) EXPECT_LE(verdicts[id], 1) << "run " << id;
  if (HasFailure())
    for (const auto& s : servers) std::cerr << s->log();
}

}  // namespace
