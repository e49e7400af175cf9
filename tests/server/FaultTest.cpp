#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "daily/DailyChallenge.hpp"
#include "server/BoardIndexes.hpp"
#include "server/Router.hpp"
#include "server/SqliteStorage.hpp"
#include "state/RulesVersion.hpp"
#include "support/DailyRuns.hpp"
#include "support/DistinctRuns.hpp"
#include "support/PostgresCluster.hpp"
#include "support/RouterCall.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;

// Sends each run from a player of its own, from `threads` clients at once,
// to the nodes in turn; a submission that gets no answer (its node is down)
// is sent again to the next node, as the game's outbox does. Calls acked
// after each 202. Answers the run ids, in the runs' order.
std::vector<long long> submitAll(const std::vector<Api>& nodes,
                                 const std::vector<RecordedRun>& runs, int threads,
                                 const std::function<void(int)>& acked) {
  const std::string board = testing_support::testDay().board();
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
  EXPECT_EQ(
      nodes[0].http().get("/api/v1/boards/" + testing_support::testDay().board()).json()["count"],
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

// The fault table: a server whose verifier, process or database fails in
// each way an operator's worst day brings, and recovers. In every row each
// acknowledged run ends verified exactly once, or rejected for its replay
// alone, and after recovery no request fails.

// A folder holding the server's verifier: a script that runs the real one,
// or does the fault written in its `mode` file, beside the known run the
// server checks it on.
class VerifierFolder {
 public:
  explicit VerifierFolder(const std::filesystem::path& dir) : dir_(dir / "verifier") {
    std::filesystem::create_directories(dir_);
    const std::filesystem::path real = SHAPEFALL_VERIFY_BINARY;
    for (const char* f : {"known-run.sfr", "known-run.txt"})
      std::filesystem::copy_file(real.parent_path() / f, dir_ / f);
    std::ofstream script(program());
    // The child has no PATH: builtins and full paths only. "playing" marks
    // that a verification started.
    script << "#!/bin/sh\n"
              "here=${0%/*}\n"
              ": > \"$here/playing\"\n"
              "mode=\n"
              "[ -r \"$here/mode\" ] && read -r mode < \"$here/mode\"\n"
              "case \"$mode\" in\n"
              "  crash) kill -SEGV $$ ;;\n"
              "  exit127) exit 127 ;;\n"
              "  hang) exec /bin/sleep 600 ;;\n"
              "  slow) /bin/sleep 1 ;;\n"
              "  crash-claimed-*)\n"
              "    prev=\n"
              "    for a in \"$@\"; do\n"
              "      [ \"$prev\" = --claimed ] && [ \"crash-claimed-$a\" = \"$mode\" ] && kill "
              "-SEGV $$\n"
              "      prev=$a\n"
              "    done ;;\n"
              "esac\n"
              "exec "
           << real.string() << " \"$@\"\n";
    script.close();
    std::filesystem::permissions(
        program(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                       std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                       std::filesystem::perms::others_exec);
  }
  std::filesystem::path program() const { return dir_ / "shapefall-verify"; }
  void mode(const std::string& m) const {
    std::ofstream(dir_ / "mode.new") << m << "\n";
    std::filesystem::rename(dir_ / "mode.new", dir_ / "mode");
  }
  // The program gone (and back).
  void remove() const { std::filesystem::rename(program(), dir_ / "away"); }
  void restore() const { std::filesystem::rename(dir_ / "away", program()); }
  bool playing() const { return std::filesystem::exists(dir_ / "playing"); }
  void clearPlaying() const { std::filesystem::remove(dir_ / "playing"); }

 private:
  std::filesystem::path dir_;
};

// Verdict lines per run in a server's log ("run N board B: verified" or
// "rejected").
std::map<long long, int> verdictLines(const std::string& log) {
  std::map<long long, int> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(" run ");
    if (at == std::string::npos) continue;
    if (line.find(": verified, score") == std::string::npos &&
        line.find(": rejected (") == std::string::npos)
      continue;
    ++out[std::stoll(line.substr(at + 5))];
  }
  return out;
}

// Waits up to patience for the predicate.
bool within(std::chrono::seconds patience, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// A few requests of each kind, from several clients at once: all answered
// with success.
void everyRequestSucceeds(const Api& api, long long run) {
  const std::string board = testing_support::testDay().board();
  std::vector<std::future<int>> clients;
  for (int c = 0; c < 4; ++c)
    clients.push_back(std::async(std::launch::async, [&] {
      int failed = 0;
      for (int i = 0; i < 5; ++i) {
        failed += api.http().get("/api/v1/boards/" + board).status != 200;
        failed += api.http().get("/api/v1/runs/" + std::to_string(run)).status != 200;
        failed += api.http().post("/api/v1/players", "").status != 201;
      }
      return failed;
    }));
  for (auto& c : clients) EXPECT_EQ(c.get(), 0) << "requests failed after the recovery";
}

struct VerifierFault {
  const char* name;
  const char* failure;  // what runs/{id} and the log call it
  std::function<void(const VerifierFolder&)> breakIt;
  std::function<void(const VerifierFolder&)> mend;
};

void PrintTo(const VerifierFault& fault, std::ostream* out) { *out << fault.name; }

class VerifierFaults : public ::testing::TestWithParam<VerifierFault> {};

// The verifier fails on every run (the known one too) while runs arrive:
// they wait in the queue, shown as the server's failure, never rejected;
// mended, each is verified once.
TEST_P(VerifierFaults, RunsWaitForAVerifierThatWorksAndAreVerifiedOnce) {
  const VerifierFault& fault = GetParam();
  ServerTempDir dir;
  const std::vector<RecordedRun> runs = distinctRuns(dir.path(), 3);
  VerifierFolder verifier(dir.path());
  ServerProcess server(
      SHAPEFALL_SERVER_BINARY,
      {"--port", "0", "--data", (dir.path() / "data").string(), "--threads", "2", "--workers", "1",
       "--no-rate-limits", "--verifier", verifier.program().string()},
      dir.path() / "server.log");
  Api api(server.port());
  fault.breakIt(verifier);
  const std::string board = testing_support::testDay().board();
  std::vector<long long> ids;
  for (const auto& run : runs) {
    const auto sent = api.submit(board, api.newPlayer(), run.score, run.bytes);
    ASSERT_EQ(sent.status, 202) << sent.body;
    ids.push_back(sent.json()["run"].get<long long>());
  }
  ASSERT_TRUE(within(std::chrono::seconds(60), [&] {
    return server.log().find(std::string("not verified now: ") + fault.failure) !=
           std::string::npos;
  })) << server.log();
  ASSERT_TRUE(within(std::chrono::seconds(60), [&] {
    return server.log().find("fails its check") != std::string::npos;
  })) << server.log();
  bool shown = false;
  for (const long long id : ids) {
    const auto j = api.http().get("/api/v1/runs/" + std::to_string(id)).json();
    EXPECT_EQ(j["status"], "queued") << j.dump();
    shown = shown || j["failure"] == fault.failure;
  }
  EXPECT_TRUE(shown) << "no run shows the failure";

  fault.mend(verifier);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto verdict = api.await(ids[i]);
    EXPECT_EQ(verdict["status"], "verified") << verdict.dump();
    EXPECT_EQ(verdict["score"], runs[i].score);
  }
  const auto lines = verdictLines(server.log());
  for (const long long id : ids) EXPECT_EQ(lines.count(id) ? lines.at(id) : 0, 1) << "run " << id;
  everyRequestSucceeds(api, ids[0]);
  if (HasFailure()) std::cerr << server.log();
}

INSTANTIATE_TEST_SUITE_P(Faults, VerifierFaults,
                         ::testing::Values(VerifierFault{"Missing", "verifier-missing",
                                                         [](const auto& v) { v.remove(); },
                                                         [](const auto& v) { v.restore(); }},
                                           VerifierFault{"Crashing", "verifier-crashed",
                                                         [](const auto& v) { v.mode("crash"); },
                                                         [](const auto& v) { v.mode(""); }},
                                           VerifierFault{"MissingALibrary", "verifier-crashed",
                                                         [](const auto& v) { v.mode("exit127"); },
                                                         [](const auto& v) { v.mode(""); }},
                                           VerifierFault{"Hanging", "verifier-hung",
                                                         [](const auto& v) { v.mode("hang"); },
                                                         [](const auto& v) { v.mode(""); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A replay that crashes a verifier which plays the known run is rejected
// for its own doing after three tries, each followed by a passed check; the
// other runs are verified.
TEST(Faults, AReplayThatCrashesAWorkingVerifierThreeTimesIsRejected) {
  ServerTempDir dir;
  const std::vector<RecordedRun> runs = distinctRuns(dir.path(), 2);
  ASSERT_NE(runs[0].score, runs[1].score);
  VerifierFolder verifier(dir.path());
  ServerProcess server(
      SHAPEFALL_SERVER_BINARY,
      {"--port", "0", "--data", (dir.path() / "data").string(), "--threads", "2", "--workers", "1",
       "--no-rate-limits", "--verifier", verifier.program().string()},
      dir.path() / "server.log");
  Api api(server.port());
  verifier.mode("crash-claimed-" + std::to_string(runs[0].score));
  const std::string board = testing_support::testDay().board();
  const long long bad =
      api.submit(board, api.newPlayer(), runs[0].score, runs[0].bytes).json()["run"];
  const long long good =
      api.submit(board, api.newPlayer(), runs[1].score, runs[1].bytes).json()["run"];
  const auto rejected = api.await(bad);
  EXPECT_EQ(rejected["status"], "rejected") << rejected.dump();
  EXPECT_EQ(rejected["reason"], "the replay could not be played");
  EXPECT_EQ(rejected["failure"], "verifier-crashed");
  EXPECT_EQ(api.await(good)["status"], "verified");
  const std::string log = server.log();
  EXPECT_NE(log.find("try 2 of 3"), std::string::npos) << log;
  EXPECT_EQ(log.find("fails its check"), std::string::npos) << log;
  EXPECT_EQ(verdictLines(log)[bad], 1);
  if (HasFailure()) std::cerr << log;
}

// kill -9 ten times, each while a run is being verified: after each restart
// the claim the dead process held counts for nothing, and every run is
// verified exactly once.
TEST(Faults, KillNineTenTimesWhileVerifyingCountsNothingAndVerifiesEachRunOnce) {
  ServerTempDir dir;
  const std::vector<RecordedRun> runs = distinctRuns(dir.path(), 6);
  VerifierFolder verifier(dir.path());
  ServerProcess server(
      SHAPEFALL_SERVER_BINARY,
      {"--port", "0", "--data", (dir.path() / "data").string(), "--threads", "2", "--workers", "1",
       "--no-rate-limits", "--verifier", verifier.program().string()},
      dir.path() / "server.log");
  verifier.mode("slow");
  std::vector<long long> ids;
  {
    Api api(server.port());
    const std::string board = testing_support::testDay().board();
    for (const auto& run : runs)
      ids.push_back(api.submit(board, api.newPlayer(), run.score, run.bytes).json()["run"]);
  }
  for (int kill = 0; kill < 10; ++kill) {
    verifier.clearPlaying();
    ASSERT_TRUE(within(std::chrono::seconds(30), [&] { return verifier.playing(); }))
        << "kill " << kill << ": nothing was being verified\n"
        << server.log();
    // Past the start check (which plays too), into a run's verification.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    server.kill9();
    server.restart();
  }
  verifier.mode("");
  Api api(server.port());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto verdict = api.await(ids[i]);
    EXPECT_EQ(verdict["status"], "verified") << verdict.dump();
    EXPECT_EQ(verdict["score"], runs[i].score);
    EXPECT_TRUE(verdict["failure"].is_null())
        << "a restart counted against a run: " << verdict.dump();
  }
  const auto lines = verdictLines(server.log());
  for (const long long id : ids) EXPECT_EQ(lines.count(id) ? lines.at(id) : 0, 1) << "run " << id;
  everyRequestSucceeds(api, ids[0]);
  if (HasFailure()) std::cerr << server.log();
}

// PostgreSQL stopped under a node and started again: meanwhile writes are
// answered 503 with Retry-After (never 500); once it is back every request
// succeeds on the first try (no stale pooled connection fails one), and the
// runs acknowledged before are verified once.
TEST(Faults, PostgresStoppedAndStartedAnswers503ThenEveryRequestSucceeds) {
  ServerTempDir dir;
  PostgresCluster cluster;
  const std::vector<RecordedRun> runs = distinctRuns(dir.path(), 3);
  ServerProcess server(SHAPEFALL_SERVER_BINARY,
                       {"--port", "0", "--db", cluster.url(), "--threads", "4", "--workers", "1",
                        "--no-rate-limits"},
                       dir.path() / "server.log");
  Api api(server.port());
  const std::string board = testing_support::testDay().board();
  std::vector<long long> ids;
  for (const auto& run : runs)
    ids.push_back(api.submit(board, api.newPlayer(), run.score, run.bytes).json()["run"]);
  // Warm every pooled connection, so each is stale after the restart.
  everyRequestSucceeds(api, ids[0]);

  cluster.stop();
  // A write needs the database; a read the node can answer from what it
  // holds (the board's rank index) may go on.
  const auto created = api.http().post("/api/v1/players", "");
  EXPECT_EQ(created.status, 503) << created.body;
  EXPECT_FALSE(created.header("Retry-After").empty());
  for (const auto& answer : {api.http().get("/api/v1/runs/" + std::to_string(ids[0])),
                             api.http().get("/api/v1/boards/" + board)}) {
    EXPECT_TRUE(answer.status == 200 || answer.status == 503) << answer.status << answer.body;
    if (answer.status == 503) {
      EXPECT_FALSE(answer.header("Retry-After").empty());
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  cluster.start();
  everyRequestSucceeds(api, ids[0]);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto verdict = api.await(ids[i]);
    EXPECT_EQ(verdict["status"], "verified") << verdict.dump();
    EXPECT_EQ(verdict["score"], runs[i].score);
  }
  EXPECT_EQ(cluster.query("SELECT count(*) FROM runs WHERE status = 'verified'"), "3");
  const auto lines = verdictLines(server.log());
  for (const long long id : ids) EXPECT_EQ(lines.count(id) ? lines.at(id) : 0, 1) << "run " << id;
  if (HasFailure()) std::cerr << server.log();
}

// A full SQLite database (capped with max_page_count): a submission or a new
// player is answered 503 with Retry-After, the runs already acknowledged
// stay, reads go on; with room again, writes succeed.
TEST(Faults, AFullSqliteDatabaseAnswers503AndReadsGoOn) {
  ServerTempDir dir;
  server::SqliteStorage storage(dir.path() / "full.db", 2);
  server::ApiLimits limits;
  limits.enabled = false;
  RouterCall router(storage, limits, game::kRulesVersion);
  const auto call = [&](boost::beast::http::verb method, const std::string& target,
                        const std::string& body = {},
                        const std::map<std::string, std::string>& headers = {}) {
    server::Request request(method, target, 11);
    for (const auto& [k, v] : headers) request.set(k, v);
    request.body() = body;
    request.prepare_payload();
    return router(std::move(request));
  };
  using boost::beast::http::verb;
  const auto created = call(verb::post, "/api/v1/players");
  ASSERT_EQ(created.result_int(), 201) << created.body();
  const auto token = nlohmann::json::parse(created.body())["token"].get<std::string>();
  const std::string board = testing_support::testDay().board();
  const auto submit = [&](const std::string& bytes) {
    return call(verb::post, "/api/v1/boards/" + board + "/runs", bytes,
                {{"Authorization", "Bearer " + token}, {"X-Claimed-Score", "10"}});
  };
  const auto first = submit(std::string(2000, 'a'));
  ASSERT_EQ(first.result_int(), 202) << first.body();
  const auto run = nlohmann::json::parse(first.body())["run"].get<long long>();

  storage.capPages(1);  // no page more than it has
  const auto full = submit(std::string(256 * 1024, 'b'));
  EXPECT_EQ(full.result_int(), 503) << full.body();
  EXPECT_EQ(full[boost::beast::http::field::retry_after], "5");
  // New players fit in the pages' free room for a while, then meet the cap
  // too: never a 500.
  int answer = 201;
  for (int i = 0; i < 5000 && answer == 201; ++i)
    answer = call(verb::post, "/api/v1/players").result_int();
  EXPECT_EQ(answer, 503);
  EXPECT_EQ(call(verb::get, "/api/v1/runs/" + std::to_string(run)).result_int(), 200);
  EXPECT_EQ(call(verb::get, "/api/v1/boards/" + board).result_int(), 200);
  EXPECT_EQ(storage.run(run)->status, "queued") << "an acknowledged run was lost";

  storage.capPages(1 << 30);
  EXPECT_EQ(submit(std::string(256 * 1024, 'b')).result_int(), 202);
  EXPECT_EQ(call(verb::post, "/api/v1/players").result_int(), 201);
  const auto again = submit(std::string(2000, 'a'));
  EXPECT_EQ(nlohmann::json::parse(again.body())["run"].get<long long>(), run);
}

}  // namespace
