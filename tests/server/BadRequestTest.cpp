#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "daily/DailyChallenge.hpp"
#include "support/RawSocket.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;
namespace http = boost::beast::http;

// One server for the table: SQLite, no verifier needed (nothing here is
// ever verified), limits off so the table's own count never trips them.
class BadRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<ServerProcess>(
        SHAPEFALL_SERVER_BINARY,
        std::vector<std::string>{"--port", "0", "--data", (dir.path() / "data").string(),
                                 "--threads", "2", "--workers", "1", "--no-rate-limits"},
        dir.path() / "server.log");
    api = std::make_unique<Api>(server->port());
  }
  ServerTempDir dir;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<Api> api;
};

struct Case {
  const char* what;
  http::verb method;
  std::string target;
  std::map<std::string, std::string> headers;
  std::string body;
  int status;
};

// Every bad request gets its status and a JSON error, and leaves the
// database as it was: no player renamed, no run stored, tables intact.
TEST_F(BadRequests, EachGetsItsStatusAndAJsonErrorAndChangesNothing) {
  const PlayerLogin me = api->newPlayer();
  const PlayerLogin other = api->newPlayer();
  const std::string today = game::DailyChallenge::today().board();
  const std::string myName = "/api/v1/players/" + std::to_string(me.id) + "/name";
  const std::map<std::string, std::string> auth{{"Authorization", "Bearer " + me.token}};
  const auto with = [&](std::map<std::string, std::string> h) {
    h.insert(auth.begin(), auth.end());
    return h;
  };
  const std::string runs = "/api/v1/boards/" + today + "/runs";
  const std::vector<Case> cases = {
      {"bad JSON", http::verb::put, myName, auth, "{\"name\": ", 400},
      {"JSON that is not an object", http::verb::put, myName, auth, "[\"Ann\"]", 400},
      {"a name that is not a string", http::verb::put, myName, auth, "{\"name\": 7}", 400},
      {"an empty name", http::verb::put, myName, auth, "{\"name\": \"\"}", 400},
      {"a name of spaces", http::verb::put, myName, auth, "{\"name\": \"   \"}", 400},
      {"a name of 17", http::verb::put, myName, auth, "{\"name\": \"abcdefghijklmnopq\"}", 400},
      {"a name with a control character", http::verb::put, myName, auth,
       "{\"name\": \"Ann\\u0007\"}", 400},
      {"a name with a newline", http::verb::put, myName, auth, "{\"name\": \"Ann\\nB\"}", 400},
      {"a name beyond ASCII", http::verb::put, myName, auth, "{\"name\": \"Ann\\u00e9\"}", 400},
      {"SQL in a name", http::verb::put, myName, auth, "{\"name\": \"x'); DROP TABLE players;--\"}",
       400},
      {"no token", http::verb::put, myName, {}, "{\"name\": \"Ann\"}", 401},
      {"a made-up token",
       http::verb::put,
       myName,
       {{"Authorization", "Bearer 0123456789abcdef0123456789abcdef"}},
       "{\"name\": \"Ann\"}",
       401},
      {"a token that is not hex",
       http::verb::put,
       myName,
       {{"Authorization", "Bearer ' OR '1'='1"}},
       "{\"name\": \"Ann\"}",
       401},
      {"a token of another scheme",
       http::verb::put,
       myName,
       {{"Authorization", "Basic " + me.token}},
       "{\"name\": \"Ann\"}",
       401},
      {"another player's name", http::verb::put,
       "/api/v1/players/" + std::to_string(other.id) + "/name", auth, "{\"name\": \"Ann\"}", 403},
      {"a name body over the limit", http::verb::put, myName, auth,
       "{\"name\": \"" + std::string(20000, 'a') + "\"}", 413},
      {"a run without a token", http::verb::post, runs, {{"X-Claimed-Score", "10"}}, "x", 401},
      {"a run with a bad token",
       http::verb::post,
       runs,
       {{"Authorization", "Bearer " + std::string(32, 'f')}, {"X-Claimed-Score", "10"}},
       "x",
       401},
      {"a run without a claim", http::verb::post, runs, auth, "x", 400},
      {"a claim that is not a number", http::verb::post, runs, with({{"X-Claimed-Score", "12abc"}}),
       "x", 400},
      {"a negative claim", http::verb::post, runs, with({{"X-Claimed-Score", "-5"}}), "x", 400},
      {"an empty replay", http::verb::post, runs, with({{"X-Claimed-Score", "5"}}), "", 400},
      {"a replay over 4 MB", http::verb::post, runs, with({{"X-Claimed-Score", "5"}}),
       std::string(4 * 1024 * 1024 + 1, 'r'), 413},
      {"SQL in a board id (a run)", http::verb::post,
       "/api/v1/boards/daily-2026-01-01';DROP%20TABLE%20runs;--/runs",
       with({{"X-Claimed-Score", "5"}}), "x", 404},
      {"SQL in a board id (a read)",
       http::verb::get,
       "/api/v1/boards/x'%20OR%20'1'='1",
       {},
       "",
       404},
      {"a board that is not a day",
       http::verb::get,
       "/api/v1/boards/daily-2026-02-30",
       {},
       "",
       404},
      {"a closed board", http::verb::post, "/api/v1/boards/daily-2020-01-01/runs",
       with({{"X-Claimed-Score", "5"}}), "x", 409},
      {"a board not open yet", http::verb::post, "/api/v1/boards/daily-2999-01-01/runs",
       with({{"X-Claimed-Score", "5"}}), "x", 409},
      {"a limit of 0", http::verb::get, "/api/v1/boards/" + today + "?limit=0", {}, "", 400},
      {"a limit of 101", http::verb::get, "/api/v1/boards/" + today + "?limit=101", {}, "", 400},
      {"a limit that is not a number",
       http::verb::get,
       "/api/v1/boards/" + today + "?limit=1;--",
       {},
       "",
       400},
      {"around that is not a player",
       http::verb::get,
       "/api/v1/boards/" + today + "?around=me",
       {},
       "",
       400},
      {"a run id that is not a number", http::verb::get, "/api/v1/runs/1%20OR%201=1", {}, "", 404},
      {"a run id past any", http::verb::get, "/api/v1/runs/99999999999999999999", {}, "", 404},
      {"the replay of no run", http::verb::get, "/api/v1/runs/424242/replay", {}, "", 404},
      {"an unknown endpoint", http::verb::get, "/api/v1/nothing", {}, "", 404},
      {"the wrong method", http::verb::delete_, "/api/v1/daily", {}, "", 405},
      {"headers over the limit",
       http::verb::get,
       "/api/v1/daily",
       {{"X-Padding", std::string(10000, 'p')}},
       "",
       431},
  };
  for (const Case& c : cases) {
    const HttpAnswer a = api->http().request(c.method, c.target, c.body, c.headers);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
    const auto j = a.json();
    EXPECT_TRUE(j.is_object() && j.contains("error") && j["error"].is_string())
        << c.what << ": " << a.body;
  }

  // Nothing stuck: the name is still unset, no run is stored, and the tables
  // that SQL in the input named are all still there.
  const auto board = api->http().get("/api/v1/boards/" + today).json();
  EXPECT_EQ(board["count"], 0);
  EXPECT_EQ(api->http().get("/api/v1/runs/1").status, 404);
  EXPECT_EQ(api->newPlayer().id, other.id + 1);
  // And a good name passes the same checks.
  const auto named =
      api->http().request(http::verb::put, myName, "{\"name\": \"Ann B-2_x\"}", auth);
  EXPECT_EQ(named.status, 200) << named.body;
  EXPECT_NE(server->log().find("PUT " + myName + " 200"), std::string::npos);
  // The log never holds a token.
  EXPECT_EQ(server->log().find(me.token), std::string::npos);
}

// A body sent in chunks is held to the same limit as one with a length.
TEST_F(BadRequests, AChunkedBodyOverTheLimitIsRefused) {
  const PlayerLogin me = api->newPlayer();
  RawSocket s(server->port());
  ASSERT_TRUE(s.connected());
  std::string request = "POST /api/v1/boards/" + game::DailyChallenge::today().board() +
                        "/runs HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + me.token +
                        "\r\nX-Claimed-Score: 1\r\nTransfer-Encoding: chunked\r\n\r\n";
  s.send(request);
  const std::string chunk(64 * 1024, 'c');
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
  for (int i = 0; i < 70 && s.send(std::string(size) + chunk + "\r\n"); ++i) {
  }
  const std::string answer = s.receiveAll(std::chrono::seconds(10));
  EXPECT_NE(answer.find("HTTP/1.1 413"), std::string::npos) << answer.substr(0, 200);
  EXPECT_EQ(api->http().get("/api/v1/runs/1").status, 404);
}

// Requests written by hand, as a smuggler or a flooder would send them: each
// gets its status, and nothing behind a refused request is read as another.
TEST_F(BadRequests, RawRequestsAreReadOneWayOnly) {
  const PlayerLogin me = api->newPlayer();
  const std::string runs =
      "POST /api/v1/boards/" + game::DailyChallenge::today().board() + "/runs HTTP/1.1\r\n";
  const std::string auth = "Authorization: Bearer " + me.token + "\r\nX-Claimed-Score: 1\r\n";
  // Read by a proxy as chunked and ending at "0", by a naive server as
  // something else: the GET behind it would be a second, smuggled request.
  const std::string smuggled = "0\r\n\r\nGET /api/v1/runs/1 HTTP/1.1\r\nHost: x\r\n\r\n";
  struct Raw {
    const char* what;
    std::string bytes;
    const char* status;
  };
  const std::vector<Raw> cases = {
      {"chunked, identity", runs + auth + "Transfer-Encoding: chunked, identity\r\n\r\n" + smuggled,
       "HTTP/1.1 400"},
      {"identity", runs + auth + "Transfer-Encoding: identity\r\n\r\n" + smuggled, "HTTP/1.1 400"},
      {"two Transfer-Encoding headers",
       runs + auth + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" + smuggled,
       "HTTP/1.1 400"},
      {"Transfer-Encoding beside Content-Length",
       runs + auth + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n" + smuggled,
       "HTTP/1.1 400"},
      {"gzip, chunked", runs + auth + "Transfer-Encoding: gzip, chunked\r\n\r\n" + smuggled,
       "HTTP/1.1 400"},
      // Refused on its headers: the 4 MB it declares are never waited for.
      {"4 MB declared without a token",
       runs + "X-Claimed-Score: 1\r\nContent-Length: 4194304\r\n\r\n", "HTTP/1.1 401"},
  };
  for (const Raw& c : cases) {
    RawSocket s(server->port());
    ASSERT_TRUE(s.connected());
    s.send(c.bytes);
    const std::string answer = s.receiveAll(std::chrono::seconds(5));
    EXPECT_EQ(answer.rfind(c.status, 0), 0u) << c.what << ": " << answer.substr(0, 200);
    // One answer only, and the connection closed after it.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << c.what << ": " << answer;
    EXPECT_TRUE(s.closedByPeer(std::chrono::seconds(6))) << c.what;
  }
  EXPECT_EQ(api->http().get("/api/v1/runs/1").status, 404);
}

// Bodies being read at once are capped all together (32 MB): connections
// that each declare the 4 MB a replay may be, with a valid token, and send
// nothing, are let in up to the cap; the next is told to come back (503,
// Retry-After) before it sends a byte, and once the others are gone it is
// let in again.
TEST_F(BadRequests, BodiesInFlightAreCappedAllTogether) {
  const PlayerLogin me = api->newPlayer();
  const std::string head = "POST /api/v1/boards/" + game::DailyChallenge::today().board() +
                           "/runs HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + me.token +
                           "\r\nX-Claimed-Score: 1\r\nContent-Length: 4194304\r\n\r\n";
  std::vector<std::unique_ptr<RawSocket>> held;
  for (int i = 0; i < 8; ++i) {
    held.push_back(std::make_unique<RawSocket>(server->port()));
    held.back()->send(head);
  }
  // The eight are being read (nothing comes back to them).
  for (auto& s : held) EXPECT_FALSE(s->closedByPeer(std::chrono::milliseconds(100)));
  RawSocket ninth(server->port());
  ninth.send(head);
  const std::string answer = ninth.receiveAll(std::chrono::seconds(5));
  EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(answer.find("Retry-After: 1"), std::string::npos) << answer;
  held.clear();
  // Their shares come back when they go.
  std::string again;
  for (int i = 0; i < 50; ++i) {
    RawSocket s(server->port());
    s.send(head.substr(0, head.find("Content-Length")) + "Content-Length: 3\r\n\r\nabc");
    again = s.receiveAll(std::chrono::seconds(5));
    if (again.rfind("HTTP/1.1 503", 0) == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(again.rfind("HTTP/1.1 202", 0), 0u) << again.substr(0, 300);
}

// Every answer says its type is the one it has; the board page may not be
// framed and runs nothing; answers about a player are never stored.
TEST_F(BadRequests, AnswersCarryTheirSecurityHeaders) {
  const PlayerLogin me = api->newPlayer();
  const auto created = api->http().post("/api/v1/players", "");
  const auto named =
      api->http().request(http::verb::put, "/api/v1/players/" + std::to_string(me.id) + "/name",
                          "{\"name\": \"Sam\"}", {{"Authorization", "Bearer " + me.token}});
  const auto board = api->http().get("/board");
  const auto missing = api->http().get("/api/v1/nothing");
  const auto daily = api->http().get("/api/v1/daily");
  const auto unread = api->http().post("/api/v1/boards/daily-2026-01-01/runs", "x");
  for (const auto* a : {&created, &named, &board, &missing, &daily, &unread})
    EXPECT_EQ(a->header("X-Content-Type-Options"), "nosniff") << a->status << " " << a->body;
  EXPECT_EQ(created.header("Cache-Control"), "no-store");
  EXPECT_EQ(named.header("Cache-Control"), "no-store");
  const std::string csp = board.header("Content-Security-Policy");
  EXPECT_NE(csp.find("frame-ancestors 'none'"), std::string::npos) << csp;
  EXPECT_NE(csp.find("default-src 'none'"), std::string::npos) << csp;
}

// A client that runs the server out of descriptors (a limit of 256, 300
// connections) is not served past it, but the accept loop waits between
// tries and says so at most once a second; once they go, others are served.
TEST(Descriptors, RunningOutBacksOffAndLogsOncePerSecond) {
  ServerTempDir dir;
  ServerProcess server(SHAPEFALL_SERVER_BINARY,
                       {"--port", "0", "--data", (dir.path() / "data").string(), "--threads", "2",
                        "--workers", "1", "--no-rate-limits"},
                       dir.path() / "server.log");
  const rlimit small{256, 256};
  ASSERT_EQ(::prlimit(server.pid(), RLIMIT_NOFILE, &small, nullptr), 0);
  Api api(server.port());
  {
    std::vector<std::unique_ptr<RawSocket>> flood;
    for (int i = 0; i < 300; ++i) flood.push_back(std::make_unique<RawSocket>(server.port()));
    std::this_thread::sleep_for(std::chrono::seconds(3));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(api.http().get("/api/v1/daily").status, 200) << server.log().substr(0, 2000);
  const std::string log = server.log();
  std::size_t lines = 0;
  for (auto at = log.find("accept: "); at != std::string::npos; at = log.find("accept: ", at + 1))
    ++lines;
  EXPECT_GE(lines, 1u) << "the flood did not run the server out of descriptors";
  EXPECT_LE(lines, 5u) << log.substr(0, 2000);
}

// Behind a proxy named with --trust-proxy its X-Forwarded-For picks the
// client's allowance; from anyone else it is ignored, so no client can pick
// another's bucket or a fresh one of its own.
TEST(RateLimits, OnlyATrustedProxyNamesTheClient) {
  for (const bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "behind a trusted proxy" : "no proxy trusted");
    ServerTempDir dir;
    std::vector<std::string> args{"--port",    "0", "--data", (dir.path() / "data").string(),
                                  "--workers", "1"};
    if (trusted) args.insert(args.end(), {"--trust-proxy", "127.0.0.1"});
    ServerProcess server(SHAPEFALL_SERVER_BINARY, args, dir.path() / "server.log");
    Api api(server.port());
    // Each request names a client of its own: 200 of them pass the
    // allowance of one address (120 at once) only when the header counts.
    int refused = 0;
    for (int i = 0; i < 200; ++i)
      refused += api.http()
                     .request(http::verb::get, "/api/v1/daily", {},
                              {{"X-Forwarded-For", "10.0.0." + std::to_string(i % 250)}})
                     .status == 429;
    if (trusted)
      EXPECT_EQ(refused, 0);
    else
      EXPECT_GE(refused, 50);
  }
}

// A name is one player's, whatever its letters' case: another player gets
// 409 "that name is taken", its holder may change its case.
TEST_F(BadRequests, ANameIsOnePlayersWhateverItsCase) {
  const PlayerLogin me = api->newPlayer();
  const PlayerLogin other = api->newPlayer();
  const auto rename = [&](const PlayerLogin& p, const std::string& name) {
    return api->http().request(http::verb::put, "/api/v1/players/" + std::to_string(p.id) + "/name",
                               "{\"name\": \"" + name + "\"}",
                               {{"Authorization", "Bearer " + p.token}});
  };
  EXPECT_EQ(rename(me, "Ann").status, 200);
  for (const char* taken : {"Ann", "ANN", "aNn"}) {
    const auto a = rename(other, taken);
    EXPECT_EQ(a.status, 409) << taken << ": " << a.body;
    EXPECT_NE(a.body.find("that name is taken"), std::string::npos) << a.body;
    EXPECT_EQ(a.header("Cache-Control"), "no-store");
  }
  EXPECT_EQ(rename(me, "ann").status, 200);
  EXPECT_EQ(rename(other, "Ann B").status, 200);
}

// A client that sends a byte a second holds no thread: with two HTTP threads
// and three such clients, other requests are answered at once, and each slow
// connection is closed when its request's deadline (10 s) passes.
TEST_F(BadRequests, AClientSendingAByteASecondHoldsNoThreadAndIsCutOff) {
  std::vector<std::unique_ptr<RawSocket>> slow;
  for (int i = 0; i < 3; ++i) slow.push_back(std::make_unique<RawSocket>(server->port()));
  std::atomic<bool> done = false;
  std::vector<std::chrono::steady_clock::duration> closedAfter(3, std::chrono::hours(1));
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> senders;
  for (int i = 0; i < 3; ++i)
    senders.emplace_back([&, i] {
      const std::string request = "GET /api/v1/daily HTTP/1.1\r\nHost: x\r\nX-Slow: ";
      // Bounded: a server that never cuts the client off fails the test
      // below instead of holding it here.
      for (std::size_t b = 0;
           !done && std::chrono::steady_clock::now() - start < std::chrono::seconds(25); ++b) {
        if (!slow[i]->send(std::string(1, b < request.size() ? request[b] : 'z')) ||
            slow[i]->closedByPeer(std::chrono::milliseconds(1000))) {
          closedAfter[i] = std::chrono::steady_clock::now() - start;
          return;
        }
      }
    });
  std::this_thread::sleep_for(std::chrono::seconds(2));
  for (int i = 0; i < 5; ++i) {
    const auto a =
        api->http().request(http::verb::get, "/api/v1/daily", {}, {}, std::chrono::seconds(2));
    EXPECT_EQ(a.status, 200) << "a normal request waited behind the slow clients";
  }
  for (auto& t : senders) t.join();
  done = true;
  for (const auto& after : closedAfter) {
    EXPECT_GE(after, std::chrono::seconds(9));
    EXPECT_LE(after, std::chrono::seconds(16));
  }
}

// The limits, on a server that keeps them: new players per address, runs per
// player, and requests per address, each a 429 with Retry-After.
TEST(RateLimits, Answer429WithRetryAfter) {
  ServerTempDir dir;
  ServerProcess server(SHAPEFALL_SERVER_BINARY,
                       {"--port", "0", "--data", (dir.path() / "data").string(), "--workers", "1"},
                       dir.path() / "server.log");
  Api api(server.port());
  const auto retryAfter = [](const HttpAnswer& a) {
    return a.header("Retry-After").empty() ? 0 : std::stoi(a.header("Retry-After"));
  };
  std::vector<PlayerLogin> players;
  HttpAnswer refused;
  for (int i = 0; i < 30 && refused.status == 0; ++i) {
    const auto a = api.http().post("/api/v1/players", "");
    if (a.status == 429)
      refused = a;
    else
      players.push_back({a.json()["id"].get<long long>(), a.json()["token"].get<std::string>()});
  }
  EXPECT_EQ(players.size(), 10u);
  EXPECT_EQ(refused.status, 429);
  EXPECT_GE(retryAfter(refused), 1);

  int accepted = 0;
  refused = {};
  for (int i = 0; i < 30 && refused.status == 0; ++i) {
    const auto a = api.submit(game::DailyChallenge::today().board(), players[0], 1,
                              "not a replay " + std::to_string(i));
    if (a.status == 429)
      refused = a;
    else
      accepted += a.status == 202;
  }
  EXPECT_EQ(accepted, 10);
  EXPECT_GE(retryAfter(refused), 1);
  // Another player is not held back by the first.
  EXPECT_EQ(api.submit(game::DailyChallenge::today().board(), players[1], 1, "x").status, 202);

  refused = {};
  int reads = 0;
  for (int i = 0; i < 400 && refused.status == 0; ++i) {
    const auto a = api.http().get("/api/v1/daily");
    if (a.status == 429)
      refused = a;
    else
      ++reads;
  }
  EXPECT_EQ(refused.status, 429);
  EXPECT_GE(reads, 80);
  EXPECT_GE(retryAfter(refused), 1);
}

}  // namespace
