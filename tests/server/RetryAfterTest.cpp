#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "daily/DailyChallenge.hpp"
#include "server/ApiLimits.hpp"
#include "server/RateLimiter.hpp"
#include "server/SqliteStorage.hpp"
#include "support/RouterCall.hpp"
#include "support/ServerHarness.hpp"

namespace {

using boost::beast::http::verb;
using server::RateLimiter;

// A refused take says in whole seconds, rounded up and at least 1, when the
// bucket holds a token again; a refusal takes nothing.
TEST(RetryAfter, IsTheWholeSecondsUntilTheNextToken) {
  RateLimiter limiter({.burst = 2, .perSecond = 0.25});
  const RateLimiter::Clock::time_point t0{};
  const auto at = [&](double seconds) {
    return t0 + std::chrono::duration_cast<RateLimiter::Clock::duration>(
                    std::chrono::duration<double>(seconds));
  };
  struct Take {
    double at;  // seconds after the first take
    int wait;   // what take answers
  };
  // Tokens: 2, 1, 0, then a quarter a second (times and tokens exact in binary).
  const Take takes[] = {{0, 0}, {0, 0}, {0, 4},      {1, 3},   {2.5, 2}, {3.75, 1}, {3.75, 1},
                        {4, 0}, {4, 4}, {4.0625, 4}, {100, 0}, {100, 0}, {100, 4}};
  for (const Take& t : takes) EXPECT_EQ(limiter.take("a", at(t.at)), t.wait) << "at " << t.at;
  // Another key has a bucket of its own.
  EXPECT_EQ(limiter.take("b", at(4)), 0);
  // A rule a token a minute says 60, not 59.
  RateLimiter slow({.burst = 1, .perSecond = 1.0 / 60});
  EXPECT_EQ(slow.take("a", t0), 0);
  EXPECT_EQ(slow.take("a", t0), 60);
  EXPECT_EQ(slow.take("a", at(0.5)), 60);
  EXPECT_EQ(slow.take("a", at(59.5)), 1);
}

// What the API's refusals say, at the service's own limits: an address
// past its allowance may try again in a second, a new player from one
// address in 30 s, a player's next run in 10 s, a player past the day's
// budget when the board closes. (A database that cannot take the call says
// 5 s: the fault tests.)
TEST(RetryAfter, EachRefusalGivesItsExactWait) {
  testing_support::ServerTempDir dir;
  server::SqliteStorage storage(dir.path() / "db", 2);
  int sent = 0;  // each run's bytes differ
  const auto call = [&sent](testing_support::RouterCall& router, verb method,
                            const std::string& target, const std::string& token = {},
                            const std::string& address = "10.0.0.1") {
    server::Request request(method, target, 11);
    if (!token.empty()) request.set("Authorization", "Bearer " + token);
    if (method == verb::post && target.find("/runs") != std::string::npos)
      request.set("X-Claimed-Score", "10");
    request.body() =
        method == verb::post && !token.empty() ? "a run " + std::to_string(++sent) : std::string();
    request.prepare_payload();
    return router(std::move(request), address);
  };
  const auto wait = [](const server::Response& r) {
    return r.result_int() == 429 || r.result_int() == 503
               ? std::string(r[boost::beast::http::field::retry_after])
               : "answered " + std::to_string(r.result_int()) + ": " + r.body();
  };
  const server::ApiLimits standard;
  EXPECT_EQ(standard.newPlayersPerAddress.burst, 10);
  EXPECT_EQ(standard.runsPerPlayer.burst, 10);
  const std::string board = game::DailyChallenge::today().board();
  const std::string runs = "/api/v1/boards/" + board + "/runs";

  {
    testing_support::RouterCall router(storage, standard, game::kRulesVersion);
    std::string token;
    for (int i = 0; i < 10; ++i) {
      const auto made = call(router, verb::post, "/api/v1/players");
      ASSERT_EQ(made.result_int(), 201) << made.body();
      token = nlohmann::json::parse(made.body())["token"].get<std::string>();
    }
    EXPECT_EQ(wait(call(router, verb::post, "/api/v1/players")), "30");
    EXPECT_EQ(call(router, verb::post, "/api/v1/players", {}, "10.0.0.2").result_int(), 201);

    for (int i = 0; i < 10; ++i)
      EXPECT_NE(call(router, verb::post, runs, token).result_int(), 429) << "run " << i;
    EXPECT_EQ(wait(call(router, verb::post, runs, token)), "10");

    server::Response refused;
    for (int i = 0; i < 1000 && refused.result_int() != 429; ++i)
      refused = call(router, verb::get, "/api/v1/daily", {}, "10.0.0.3");
    EXPECT_EQ(wait(refused), "1");
  }
  {
    // Two waiting runs fill the player's day; the third is told to come
    // back when the board closes.
    server::ApiLimits budget;
    budget.runsPerPlayer = {.burst = 100, .perSecond = 1};
    budget.playerCpuMsPerDay = 2 * budget.waitingRunCpuMs;
    testing_support::RouterCall router(storage, budget, game::kRulesVersion);
    const auto made = call(router, verb::post, "/api/v1/players", {}, "10.0.0.4");
    const std::string token = nlohmann::json::parse(made.body())["token"].get<std::string>();
    EXPECT_EQ(call(router, verb::post, runs, token, "10.0.0.4").result_int(), 202);
    EXPECT_EQ(call(router, verb::post, runs, token, "10.0.0.4").result_int(), 202);
    const std::int64_t closes = game::DailyChallenge::today().closes();
    const std::int64_t before = closes - static_cast<std::int64_t>(std::time(nullptr));
    const auto over = call(router, verb::post, runs, token, "10.0.0.4");
    const std::int64_t after = closes - static_cast<std::int64_t>(std::time(nullptr));
    ASSERT_EQ(over.result_int(), 429) << over.body();
    const std::int64_t said = std::stoll(std::string(over[boost::beast::http::field::retry_after]));
    EXPECT_LE(said, std::max<std::int64_t>(1, before));
    EXPECT_GE(said, std::max<std::int64_t>(1, after));
  }
}

}  // namespace
