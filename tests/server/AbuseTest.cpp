#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <future>
#include <latch>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "replay/ReplayCodec.hpp"
#include "server/PostgresStorage.hpp"
#include "server/SqliteStorage.hpp"
#include "server/VerifierCheck.hpp"
#include "support/PostgresCluster.hpp"
#include "support/RouterCall.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
namespace http = boost::beast::http;

// Requests as from a client at `address`, behind the proxy the server trusts.
HttpAnswer submitFrom(const Api& api, const std::string& address, const PlayerLogin& p,
                      const std::string& bytes) {
  return api.http().post("/api/v1/boards/" + game::DailyChallenge::today().board() + "/runs", bytes,
                         {{"Authorization", "Bearer " + p.token},
                          {"X-Claimed-Score", "1"},
                          {"X-Forwarded-For", address}});
}

// Lines "run N board ..." of the log from `from` on, as the run ids in the
// order their verdicts were stored.
std::vector<long long> verdictOrder(const std::string& log, std::size_t from) {
  std::vector<long long> ids;
  std::istringstream lines(log.substr(from));
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find(" run ");
    if (at == std::string::npos || line.find(" board ", at) == std::string::npos ||
        !std::isdigit(static_cast<unsigned char>(line[at + 5])))
      continue;
    ids.push_back(std::stoll(line.substr(at + 5)));
  }
  return ids;
}

// One address floods the queue with runs from one player; a run of another
// player, from another address, sent after the flood is verified after at
// most as many of the flood's runs as there are workers and one more (those
// being verified and the one whose turn it shares), not after all of them.
// Counted in the order verdicts are stored, not timed.
TEST(Fairness, AFloodWaitsBehindEveryoneElse) {
  ServerTempDir dir;
  ServerProcess server(SHAPEFALL_SERVER_BINARY,
                       {"--port", "0", "--data", (dir.path() / "data").string(), "--threads", "2",
                        "--workers", "1", "--no-rate-limits", "--trust-proxy", "127.0.0.1"},
                       dir.path() / "server.log");
  Api api(server.port());
  const PlayerLogin flooder = api.newPlayer();
  const PlayerLogin honest = api.newPlayer();
  std::vector<long long> flood;
  for (int i = 0; i < 20; ++i) {
    const auto a = submitFrom(api, "10.0.0.1", flooder, "not a replay " + std::to_string(i));
    ASSERT_EQ(a.status, 202) << a.body;
    flood.push_back(a.json()["run"].get<long long>());
  }
  const std::size_t logAt = server.log().size();
  const auto sent = submitFrom(api, "10.0.0.2", honest, "a run of my own");
  ASSERT_EQ(sent.status, 202) << sent.body;
  const long long mine = sent.json()["run"].get<long long>();
  EXPECT_EQ(api.await(mine)["status"], "rejected");
  for (const long long id : flood) api.await(id);

  const std::vector<long long> order = verdictOrder(server.log(), logAt);
  const auto at = std::find(order.begin(), order.end(), mine);
  ASSERT_NE(at, order.end()) << server.log();
  const auto before = at - order.begin();
  EXPECT_LE(before, 2) << "the run waited behind " << before << " of the flood's runs";
  EXPECT_GE(order.size(), 10u);

  // What the verifier spent is charged to the flooder, and the rejected
  // runs keep their verdicts but not their bytes.
  server.stop();
  server::SqliteStorage storage(dir.path() / "data" / "shapefall.db", 1);
  const server::Spending spent =
      storage.spending(game::DailyChallenge::today().board(), flooder.id, "10.0.0.1");
  EXPECT_GT(spent.playerCpuMs, 0) << "the verifier's CPU was not charged";
  EXPECT_EQ(spent.addressCpuMs, spent.playerCpuMs);
  EXPECT_EQ(spent.playerWaiting, 0);
  EXPECT_EQ(spent.playerBytes, 0);
  EXPECT_EQ(storage.run(flood.front())->status, "rejected");
  EXPECT_TRUE(storage.run(flood.front())->reason.has_value());
}

// A waiting run counts as the costliest may cost (3 s) until it has cost
// what it cost; past the address's or the player's daily budget a run is
// refused at once, with the reason and a Retry-After, before it is stored.
// One worker is kept busy by slow runs meanwhile (three, of players and
// addresses of their own, whose turns come first: seconds of work however
// slowly a loaded machine answers the flood), so the count is exact.
TEST(Budgets, PastTheCpuBudgetARunIsRefusedWithAReason) {
  ServerTempDir dir;
  ServerProcess server(
      SHAPEFALL_SERVER_BINARY,
      {"--port", "0", "--data", (dir.path() / "data").string(), "--threads", "2", "--workers", "1",
       "--trust-proxy", "127.0.0.1", "--player-cpu", "7", "--address-cpu", "13"},
      dir.path() / "server.log");
  Api api(server.port());
  std::string error;
  const auto known =
      server::VerifierCheck::load(fs::path(SHAPEFALL_VERIFY_BINARY).parent_path(), error);
  ASSERT_TRUE(known) << error;
  const auto start = replay::ReplayCodec::decode(known->replay, error);
  ASSERT_TRUE(start) << error;
  replay::ReplayCodec::FrameEncoder frames;
  replay::ReplayFrame idle;
  idle.dt = 0.001f;
  for (int i = 0; i < 400'000; ++i) frames.add(idle);
  for (const char* address : {"10.0.0.6", "10.0.0.7", "10.0.0.8"})
    ASSERT_EQ(submitFrom(api, address, api.newPlayer(), replay::ReplayCodec::encode(*start, frames))
                  .status,
              202);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  const PlayerLogin a = api.newPlayer();
  const PlayerLogin b = api.newPlayer();
  const auto flood = [&](const std::string& address, const PlayerLogin& p, const std::string& tag,
                         int& accepted) {
    HttpAnswer last;
    for (accepted = 0; accepted < 10; ++accepted) {
      last = submitFrom(api, address, p, tag + std::to_string(accepted));
      if (last.status != 202) break;
    }
    return last;
  };
  int accepted = 0;
  // a: 3 s, 6 s; a third would make 9 of the player's 7.
  const HttpAnswer player = flood("10.0.0.1", a, "garbage of a ", accepted);
  EXPECT_EQ(accepted, 2);
  EXPECT_EQ(player.status, 429) << player.body;
  EXPECT_NE(player.body.find("this player's verification time"), std::string::npos) << player.body;
  EXPECT_FALSE(player.header("Retry-After").empty());
  // b, from a's address: 9 s, 12 s of the address's 13; a third would be 15.
  const HttpAnswer address = flood("10.0.0.1", b, "garbage of b ", accepted);
  EXPECT_EQ(accepted, 2);
  EXPECT_EQ(address.status, 429) << address.body;
  EXPECT_NE(address.body.find("this address's verification time"), std::string::npos)
      << address.body;
  // Another address has budget of its own.
  EXPECT_EQ(submitFrom(api, "10.0.0.9", api.newPlayer(), "garbage from elsewhere").status, 202);
}

}  // namespace

namespace {

// A run longer than a daily run can be, in frames or in seconds of play, is
// refused at submission from its header with the bound it passes: 422 and
// the reason, nothing stored, nothing queued. A run at both bounds is taken.
TEST(RunLength, ARunLongerThanADailyRunIsRefusedFromItsHeaderBeforeItIsStored) {
  using game::DailyChallenge;
  ServerTempDir dir;
  server::SqliteStorage storage(dir.path() / "length.db", 1);
  server::ApiLimits limits;
  RouterCall router(storage, limits, game::kRulesVersion);
  const auto call = [&](http::verb method, const std::string& target, const std::string& body,
                        const std::map<std::string, std::string>& headers) {
    server::Request request(method, target, 11);
    for (const auto& [k, v] : headers) request.set(k, v);
    request.body() = body;
    request.prepare_payload();
    return router(std::move(request));
  };
  const auto created = call(http::verb::post, "/api/v1/players", "", {});
  ASSERT_EQ(created.result_int(), 201) << created.body();
  const auto login = nlohmann::json::parse(created.body());
  const std::string board = DailyChallenge::today().board();

  // Still frames of one time: the cheapest way to any length.
  const auto run = [&](std::uint64_t frames, double seconds) {
    replay::Replay start;
    start.seed = DailyChallenge::today().seed();
    replay::ReplayCodec::FrameEncoder encoder;
    replay::ReplayFrame still;
    still.dt = static_cast<float>(seconds / static_cast<double>(frames));
    for (std::uint64_t i = 0; i < frames; ++i) encoder.add(still);
    return replay::ReplayCodec::encode(start, encoder);
  };
  const std::uint64_t kFrames = DailyChallenge::kLongestRunFrames;
  const double kSeconds = DailyChallenge::kLongestRunSeconds;
  struct Case {
    const char* what;
    std::string bytes;
    int status;
    std::string reason;  // a part of the refusal
  };
  const std::vector<Case> cases = {
      {"one frame more than the bound", run(kFrames + 1, 60.0), 422,
       "the run is longer than a daily run can be: " + std::to_string(kFrames + 1) +
           " frames, at most " + std::to_string(kFrames)},
      {"the reader's own limit", run(replay::ReplayCodec::kMaxFrames, 60.0), 422,
       std::to_string(replay::ReplayCodec::kMaxFrames) + " frames"},
      {"a second of play more than the bound", run(kFrames / 100, kSeconds + 0.5), 422,
       "the run is longer than a daily run can be: 3601 seconds of play, at most 3600"},
      {"an idle run at both bounds", run(kFrames, kSeconds * 0.999), 202, ""},
  };
  std::size_t storedBytes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto answer = call(http::verb::post, "/api/v1/boards/" + board + "/runs", c.bytes,
                             {{"Authorization", "Bearer " + login["token"].get<std::string>()},
                              {"X-Claimed-Score", "0"}});
    EXPECT_EQ(answer.result_int(), c.status) << answer.body();
    EXPECT_NE(answer.body().find(c.reason), std::string::npos) << answer.body();
    if (c.status == 202) storedBytes += c.bytes.size();
  }
  // Only the run within the bounds was stored and queued.
  const server::Spending spent = storage.spending(board, login["id"].get<std::int64_t>(), "");
  EXPECT_EQ(spent.playerWaiting, 1);
  EXPECT_EQ(spent.playerBytes, static_cast<std::int64_t>(storedBytes));
}

}  // namespace

namespace {

// The cap of new players an address makes a day holds across nodes: two
// nodes sharing one PostgreSQL make its cap of players between them, then
// each refuses the address with 429, the reason and Retry-After (until the
// next UTC midnight), while another address is served.
TEST(NewPlayers, TheDailyCapOfAnAddressHoldsAcrossNodes) {
  testing_support::PostgresCluster cluster;
  server::PostgresStorage first(cluster.url(), 1), second(cluster.url(), 1);
  server::ApiLimits limits;
  limits.newPlayersPerAddress = {.burst = 100, .perSecond = 1};
  limits.newPlayersPerAddressPerDay = 3;
  RouterCall nodeA(first, limits, game::kRulesVersion), nodeB(second, limits, game::kRulesVersion);
  const auto signUp = [](RouterCall& node, const std::string& address) {
    server::Request request(http::verb::post, "/api/v1/players", 11);
    request.prepare_payload();
    return node(std::move(request), address);
  };
  int made = 0;
  for (int i = 0; i < 3; ++i) made += signUp(i % 2 ? nodeB : nodeA, "10.0.0.1").result_int() == 201;
  EXPECT_EQ(made, 3);
  for (RouterCall* node : {&nodeA, &nodeB}) {
    const auto refused = signUp(*node, "10.0.0.1");
    EXPECT_EQ(refused.result_int(), 429) << refused.body();
    EXPECT_NE(refused.body().find("made its 3 new players today"), std::string::npos)
        << refused.body();
    const int wait = std::stoi(std::string(refused[http::field::retry_after]));
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, game::DailyChallenge::kSecondsPerDay);
  }
  EXPECT_EQ(signUp(nodeB, "10.0.0.2").result_int(), 201);
}

// Two players renaming themselves to one name at the same moment through two
// nodes of one PostgreSQL: one 200 and one 409 "that name is taken", never a
// 500, in every round.
TEST(Names, TwoNodesGivingOneNameAtOnceAnswerOne200AndOne409) {
  testing_support::PostgresCluster cluster;
  server::PostgresStorage first(cluster.url(), 1), second(cluster.url(), 1);
  server::ApiLimits limits;
  limits.enabled = false;
  RouterCall nodeA(first, limits, game::kRulesVersion), nodeB(second, limits, game::kRulesVersion);
  const auto call = [](RouterCall& node, http::verb method, const std::string& target,
                       const std::string& body, const std::string& token) {
    server::Request request(method, target, 11);
    if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
    request.body() = body;
    request.prepare_payload();
    return node(std::move(request));
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<nlohmann::json> players;
    for (RouterCall* node : {&nodeA, &nodeB})
      players.push_back(
          nlohmann::json::parse(call(*node, http::verb::post, "/api/v1/players", "", "").body()));
    const std::string body = "{\"name\": \"Twin " + std::to_string(round) + "\"}";
    std::latch start(2);
    std::vector<std::future<server::Response>> renames;
    for (int i = 0; i < 2; ++i)
      renames.push_back(std::async(std::launch::async, [&, i] {
        const auto& p = players[static_cast<std::size_t>(i)];
        start.arrive_and_wait();
        return call(i ? nodeB : nodeA, http::verb::put,
                    "/api/v1/players/" + std::to_string(p["id"].get<long long>()) + "/name", body,
                    p["token"].get<std::string>());
      }));
    std::multiset<int> statuses;
    for (auto& r : renames) {
      const server::Response answer = r.get();
      statuses.insert(answer.result_int());
      if (answer.result_int() == 409) {
        EXPECT_NE(answer.body().find("that name is taken"), std::string::npos) << answer.body();
      }
    }
    EXPECT_EQ(statuses, (std::multiset<int>{200, 409}));
  }
}

}  // namespace
