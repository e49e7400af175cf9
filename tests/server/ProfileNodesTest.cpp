// The synced profile across two server processes sharing one PostgreSQL
// database: what one node does to a player, the other answers at once.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "daily/DailyChallenge.hpp"
#include "support/DailyRuns.hpp"
#include "support/PostgresCluster.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;
namespace http = boost::beast::http;

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// A device linked on one node reads and appends on the other; a device
// removed on one is refused by the other from the next request; a player
// deleted on one leaves the other's board (its own index, told by NOTIFY).
TEST(ProfileNodes, WhatOneNodeDoesToAPlayerTheOtherAnswersAtOnce) {
  // Declared before the servers, so it is destroyed after them and they never outlive their
  // database.
  PostgresCluster cluster;
  ServerTempDir dir;
  const auto node = [&](const std::string& name) {
    // Port 0 lets the system pick a free one, read back through port(). The two processes get the
    // same database URL and a log file each.
    return std::make_unique<ServerProcess>(
        SHAPEFALL_SERVER_BINARY,
        std::vector<std::string>{"--port", "0", "--db", cluster.url(), "--workers", "1",
                                 "--no-rate-limits"},
        dir.path() / (name + ".log"));
  };
  const auto a = node("a");
  const auto b = node("b");
  const Api onA(a->port());
  const Api onB(b->port());
  const auto bearer = [](const std::string& token) {
    return std::map<std::string, std::string>{{"Authorization", "Bearer " + token}};
  };

  const PlayerLogin ann = onA.newPlayer();
  const std::string player = "/api/v1/players/" + std::to_string(ann.id);
  const auto code = onA.http().post(player + "/links", R"({"device":"aa"})", bearer(ann.token));
  ASSERT_EQ(code.status, 201) << code.body;
  // The code was made on A and is redeemed on B, so it has to come from the database both share.
  const auto linked = onB.http().post("/api/v1/links/" + code.json()["code"].get<std::string>(),
                                      R"({"device":"bb"})");
  ASSERT_EQ(linked.status, 200) << linked.body;
  const std::string phone = linked.json()["token"];
  // The other direction: the token B handed out is used on A.
  const auto sent = onA.http().post(
      player + "/profile",
      R"([{"device":"bb","seq":1,"clock":0,"kind":"earn","run":"r1","amount":40}])", bearer(phone));
  ASSERT_EQ(sent.status, 200) << sent.body;
  const auto log =
      onB.http().request(http::verb::get, player + "/profile?since=0", "", bearer(ann.token));
  ASSERT_EQ(log.status, 200);
  EXPECT_EQ(log.json()["end"], 1);

  EXPECT_EQ(
      onA.http().request(http::verb::delete_, player + "/devices/bb", "", bearer(ann.token)).status,
      204);
  // No wait between the removal on A and this request, unlike the board counts below, which are
  // polled.
  EXPECT_EQ(onB.http().request(http::verb::get, player + "/devices", "", bearer(phone)).status,
            401);

  const RecordedRun run = recordRun(SHAPEFALL_BINARY, dir.path(), "--daily", "0.0166667");
  const std::string board = testDay().board();
  const auto submitted = onA.submit(board, ann, run.score, run.bytes);
  // 202 only says the run was taken in; it counts on the board once await sees it verified.
  ASSERT_EQ(submitted.status, 202);
  ASSERT_EQ(onA.await(submitted.json()["run"].get<long long>())["status"], "verified") << a->log();
  const auto count = [&](const Api& on) {
    return on.http().get("/api/v1/boards/" + board).json()["count"];
  };
  auto seen = Clock::now();
  // B learns of the run by notification, which may land a little after A has answered, so the
  // count is polled every 20 ms for up to three seconds.
  while (count(onB) != 1 && secondsSince(seen) < 3.0)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(count(onB), 1) << "B's index holds the run";

  ASSERT_EQ(onA.http().request(http::verb::delete_, player, "", bearer(ann.token)).status, 204);
  // The timer starts afresh, so the deletion gets three seconds of its own whatever the first wait
  // used.
  seen = Clock::now();
  while (count(onB) != 0 && secondsSince(seen) < 3.0)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(count(onA), 0);
  EXPECT_EQ(count(onB), 0) << b->log();
  // The token is refused on B as well, although the deletion was sent to A.
  EXPECT_EQ(onB.http().request(http::verb::get, player + "/devices", "", bearer(ann.token)).status,
            401);
}

}  // namespace
