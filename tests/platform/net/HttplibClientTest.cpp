// The desktop's HTTP client against real servers on loopback: answers come
// on dispatch, a dropped call is never answered, a server that does not
// answer costs the request's timeout, and shutting down never waits for it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/net/HttpClient.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A server on 127.0.0.1 with a free port, running until the object goes.
struct LoopbackServer {
  httplib::Server server;
  int port = 0;
  std::thread thread;
  LoopbackServer() {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"ok\":true}", "application/json");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 202;
      res.set_header("Retry-After", "7");
      res.set_content(req.get_header_value("X-Claimed-Score") + ":" + req.body, "text/plain");
    });
    server.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~LoopbackServer() {
    server.stop();
    thread.join();
  }
  std::string url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
};

// Dispatches until done or the limit; answers whether it was done.
bool pump(platform::HttpClient& client, const std::function<bool()>& done, double seconds = 10) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && Clock::now() < end) {
    client.dispatch();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

TEST(HttplibClient, AnswersOnDispatchWithStatusBodyAndRetryAfter) {
  LoopbackServer s;
  auto client = platform::HttpClient::create();
  std::optional<platform::HttpResponse> got;
  platform::HttpRequest post;
  post.method = "POST";
  post.url = s.url("/echo");
  post.headers.emplace_back("X-Claimed-Score", "12");
  post.body = std::string("\0replay", 7);
  platform::HttpCall call = client->send(post, [&](const platform::HttpResponse& r) { got = r; });
  EXPECT_FALSE(got);  // never inside send()
  ASSERT_TRUE(pump(*client, [&] { return got.has_value(); }));
  EXPECT_EQ(got->status, 202);
  EXPECT_EQ(got->body, std::string("12:\0replay", 10));
  EXPECT_EQ(got->retryAfterSeconds, 7);
  EXPECT_FALSE(call.pending());
}

TEST(HttplibClient, ADroppedCallIsNeverAnswered) {
  LoopbackServer s;
  auto client = platform::HttpClient::create();
  int answers = 0;
  {
    platform::HttpCall dropped =
        client->send({.url = s.url("/hello")}, [&](const platform::HttpResponse&) { ++answers; });
  }
  bool kept = false;
  platform::HttpCall call =
      client->send({.url = s.url("/hello")}, [&](const platform::HttpResponse&) { kept = true; });
  ASSERT_TRUE(pump(*client, [&] { return kept; }));
  client->dispatch();
  EXPECT_EQ(answers, 0);
}

TEST(HttplibClient, NoAnswerCostsTheTimeoutAndShutdownDoesNotWait) {
  LoopbackServer s;
  auto client = platform::HttpClient::create();
  struct Case {
    std::string url;
    double timeout;
  };
  // A server that stalls past the timeout, a port where nothing listens, no scheme.
  const Case cases[] = {
      {s.url("/stall"), 0.5}, {"http://127.0.0.1:1/x", 2.0}, {"/api/v1/daily", 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::optional<platform::HttpResponse> got;
    const auto begin = Clock::now();
    platform::HttpCall call = client->send({.url = c.url, .timeoutSeconds = c.timeout},
                                           [&](const platform::HttpResponse& r) { got = r; });
    ASSERT_TRUE(pump(*client, [&] { return got.has_value(); }));
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - begin).count(), c.timeout + 1.5);
  }
  // A request under way when the client goes: the destructor cuts it.
  platform::HttpCall call = client->send({.url = s.url("/stall"), .timeoutSeconds = 30},
                                         [](const platform::HttpResponse&) {});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  call.reset();
  const auto begin = Clock::now();
  client.reset();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - begin).count(), 1.0);
}

}  // namespace
