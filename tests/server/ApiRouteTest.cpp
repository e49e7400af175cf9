#include <gtest/gtest.h>

#include "server/Api.hpp"
#include "server/SqliteStorage.hpp"
#include "support/ServerHarness.hpp"

namespace {

namespace http = boost::beast::http;
using server::Api;
using server::ApiRoute;

server::Request request(http::verb method, const std::string& target) {
  server::Request r(method, target, 11);
  return r;
}

// Each method and path finds its route with its limits, a known path with
// another method is told the methods it takes, and anything else is unknown.
TEST(ApiRoutes, FindTheRouteOrSayWhichMethodsThePathTakes) {
  struct Case {
    http::verb method;
    const char* target;
    const char* shape;  // nullptr: no route
    const char* allow;  // with no route: "" for 404, else the 405's Allow
    std::uint64_t bodyLimit;
  };
  const Case cases[] = {
      {http::verb::post, "/api/v1/players", "players", "", Api::kBodyLimit},
      {http::verb::get, "/api/v1/players", nullptr, "POST", Api::kBodyLimit},
      {http::verb::put, "/api/v1/players/7/name", "players/*/name", "", Api::kBodyLimit},
      {http::verb::post, "/api/v1/players/7/name", nullptr, "PUT", Api::kBodyLimit},
      {http::verb::get, "/api/v1/daily", "daily", "", 0},
      {http::verb::delete_, "/api/v1/daily", nullptr, "GET", Api::kBodyLimit},
      {http::verb::get, "/api/v1/boards/daily-2026-01-02?limit=5", "boards/*", "", 0},
      {http::verb::post, "/api/v1/boards/daily-2026-01-02/runs", "boards/*/runs", "",
       Api::kReplayLimit},
      {http::verb::get, "/api/v1/boards/daily-2026-01-02/runs", nullptr, "POST", Api::kBodyLimit},
      {http::verb::get, "/api/v1/runs/12?wait=5", "runs/*", "", 0},
      {http::verb::put, "/api/v1/runs/12", nullptr, "GET", Api::kBodyLimit},
      {http::verb::get, "/api/v1/runs/12/replay", "runs/*/replay", "", 0},
      {http::verb::get, "/api/v1/runs/", nullptr, "", Api::kBodyLimit},
      {http::verb::get, "/api/v1/runs//replay", nullptr, "", Api::kBodyLimit},
      {http::verb::get, "/api/v1/runs/12/replay/x", nullptr, "", Api::kBodyLimit},
      {http::verb::get, "/api/v1/nothing", nullptr, "", Api::kBodyLimit},
      {http::verb::get, "/api/v1/", nullptr, "", Api::kBodyLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(http::to_string(c.method)) + " " + c.target);
    ApiRoute::Params params{};
    std::string allow;
    const ApiRoute* found = Api::route(request(c.method, c.target), params, allow);
    if (c.shape) {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->shape, c.shape);
    } else {
      EXPECT_EQ(found, nullptr);
    }
    EXPECT_EQ(allow, c.allow);
    EXPECT_EQ(Api::bodyLimit(request(c.method, c.target)), c.bodyLimit);
  }
  ApiRoute::Params params{};
  std::string allow;
  const server::Request replay = request(http::verb::get, "/api/v1/runs/12/replay");
  Api::route(replay, params, allow);
  EXPECT_EQ(params[0], "12");
}

// A 405 answers with Allow and a JSON error before anything is read or
// stored.
TEST(ApiRoutes, AWrongMethodIsA405WithAllow) {
  testing_support::ServerTempDir dir;
  server::SqliteStorage storage(dir.path() / "db", 1);
  server::BoardIndexes indexes(storage);
  server::StoragePools pools(1, 1);
  server::RunWaiters waiters(1);
  server::ServerLog log;
  Api api({storage, indexes, pools, waiters, log}, {}, 1, {});
  server::Response r;
  api.handle(std::make_shared<server::Request>(
                 request(http::verb::patch, "/api/v1/boards/daily-2026-01-02/runs")),
             {"127.0.0.1"}, [&](server::Response answer) { r = std::move(answer); });
  EXPECT_EQ(r.result(), http::status::method_not_allowed);
  EXPECT_EQ(r[http::field::allow], "POST");
  EXPECT_EQ(r.body(), R"({"error":"method not allowed"})");
}

}  // namespace
