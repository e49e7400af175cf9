#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "online/Leaderboard.hpp"
#include "online/Outbox.hpp"
#include "online/PlayerIdentity.hpp"
#include "online/Submission.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Label.hpp"
#include "run/DailyResult.hpp"
#include "support/ScriptedServer.hpp"
#include "support/TempStorage.hpp"

namespace {

using game::Submission;
using State = game::Submission::State;

using testing_support::ScriptedServer;

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string header(const platform::HttpRequest& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return "";
}

class BoardClient : public ::testing::Test {
 protected:
  // The network goes and comes back: the board tries again at once.
  void retryNow() {
    server.setOnline(false);
    board.update();
    server.setOnline(true);
    board.update();
  }
  bool stored(const std::string& key) const {
    return std::filesystem::is_regular_file(storage.dir / game::Outbox::kFolderName / key);
  }
  game::PlayerIdentity identity() const { return game::PlayerIdentity::load(storage.dir); }

  testing_support::TempStorage storage;
  ScriptedServer server;
  game::Leaderboard board{server, std::string("http://127.0.0.1:9"), storage.dir};
};

// One run through every kind of answer, the outbox's files read after each:
// the run is on disk before anything is sent and stays there through a 5xx,
// a 429, a 401 and a timeout; a 401 signs the player up again; only the
// server's taking the run (202) or a final refusal (4xx) removes it.
TEST_F(BoardClient, KeepsTheRunOnDiskUntilTheServerHasAnsweredForIt) {
  const std::string key = board.submit("daily-2026-12-25", 120, "replay-bytes");
  ASSERT_TRUE(stored(key)) << "durable before anything is sent";
  board.update();
  ASSERT_EQ(server.open(), 1u);
  EXPECT_EQ(server.next().method, "POST");
  EXPECT_TRUE(endsWith(server.next().url, "/api/v1/players")) << server.next().url;

  server.answer(503);
  EXPECT_TRUE(stored(key));
  EXPECT_EQ(board.status(key).state, State::Waiting);
  EXPECT_EQ(server.open(), 0u) << "a 5xx waits out its backoff";
  EXPECT_FALSE(board.busy());

  retryNow();
  server.answer(201, R"({"id":"7","token":"secret7"})");
  EXPECT_EQ(identity().id, "7");
  EXPECT_EQ(server.next().method, "PUT") << "the name goes with the new player";
  server.answer(200, "{}");
  ASSERT_EQ(server.open(), 1u);
  EXPECT_TRUE(endsWith(server.next().url, "/api/v1/boards/daily-2026-12-25/runs"));
  EXPECT_EQ(server.next().body, "replay-bytes");
  EXPECT_EQ(header(server.next(), "X-Claimed-Score"), "120");
  EXPECT_EQ(header(server.next(), "Authorization"), "Bearer secret7");
  EXPECT_TRUE(stored(key));

  server.answer(429, R"({"error":"too many requests"})", 30);
  EXPECT_TRUE(stored(key));
  EXPECT_EQ(board.status(key).state, State::Waiting);
  EXPECT_EQ(board.status(key).reason, "too many requests");
  board.update();
  EXPECT_EQ(server.open(), 0u) << "Retry-After is waited out";

  retryNow();
  server.answer(0);
  EXPECT_TRUE(stored(key));
  EXPECT_EQ(board.status(key).state, State::Waiting);

  retryNow();
  server.answer(401, R"({"error":"unknown player"})");
  EXPECT_TRUE(stored(key));
  EXPECT_EQ(identity().id, "") << "a 401 forgets the player";
  EXPECT_EQ(identity().token, "");

  retryNow();
  ASSERT_EQ(server.open(), 1u);
  EXPECT_TRUE(endsWith(server.next().url, "/api/v1/players")) << "and signs up again";
  server.answer(201, R"({"id":"8","token":"secret8"})");
  server.answer(200, "{}");
  EXPECT_EQ(header(server.next(), "Authorization"), "Bearer secret8");
  server.answer(202, R"({"run":55,"status":"queued"})");
  EXPECT_FALSE(stored(key)) << "answered for: removed";
  EXPECT_EQ(board.status(key).state, State::Sending);

  board.update();
  ASSERT_EQ(server.open(), 1u);
  // Followed with the server waiting for the verdict, not read again and again.
  EXPECT_TRUE(endsWith(server.next().url, "/api/v1/runs/55?wait=20")) << server.next().url;
  server.answer(200, R"({"run":55,"board":"daily-2026-12-25","status":"verified","claimed":120,)"
                     R"("score":120,"rank":3,"count":9,"reason":null})");
  const Submission done = board.status(key);
  EXPECT_EQ(done.state, State::Verified);
  EXPECT_EQ(done.rank, 3);
  EXPECT_EQ(done.count, 9);

  // A refusal that sending again cannot change removes the run too.
  const std::string other = board.submit("daily-2026-12-25", 5, "other-bytes");
  board.update();
  ASSERT_EQ(server.open(), 1u);
  server.answer(400, R"({"error":"not a replay"})");
  EXPECT_FALSE(stored(other));
  EXPECT_EQ(board.status(other).state, State::Rejected);
  EXPECT_EQ(board.status(other).reason, "not a replay");
}

// After a failure the outbox waits its backoff, 1 s doubling with each
// failure in a row, or exactly the Retry-After the server gave; the network
// coming back starts the backoff afresh.
TEST_F(BoardClient, WaitsOutTheBackoffOrTheServersRetryAfter) {
  const auto waits = [this] {
    return std::chrono::duration<double>(board.nextTry() - game::Leaderboard::Clock::now()).count();
  };
  // Past the wait: the next update tries again.
  const auto waitOut = [&] {
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, waits()) + 0.02));
    board.update();
  };
  board.submit("daily-2026-12-25", 120, "replay-bytes");
  board.update();
  ASSERT_EQ(server.open(), 1u);
  server.answer(503);
  EXPECT_NEAR(waits(), 1.0, 0.2);
  waitOut();
  ASSERT_EQ(server.open(), 1u);
  server.answer(0);  // a timeout: another failure in a row
  EXPECT_NEAR(waits(), 2.0, 0.2);
  waitOut();
  ASSERT_EQ(server.open(), 1u);
  server.answer(429, R"({"error":"too many requests"})", 30);
  EXPECT_NEAR(waits(), 30.0, 0.2) << "the server's word, not the backoff's 4 s";
  retryNow();
  ASSERT_EQ(server.open(), 1u);
  server.answer(502);
  EXPECT_NEAR(waits(), 1.0, 0.2) << "the network came back: afresh";
}

// A run the outbox cannot store is refused at once, with a key of its own:
// the game-over line says why instead of "Sending…" for ever.
TEST_F(BoardClient, ARunThatCannotBeStoredIsShownAsNotAccepted) {
  // A file where the outbox's folder should be.
  std::ofstream(storage.dir / game::Outbox::kFolderName) << "in the way";
  const std::string key = board.submit("daily-2026-12-25", 120, "replay-bytes");
  EXPECT_FALSE(key.empty());
  EXPECT_EQ(board.status(key).state, State::Rejected);
  EXPECT_EQ(board.status(key).reason, "could not store the run");

  platform::Engine engine;
  platform::GameObject& panel = engine.createObject("panel");
  auto& line = panel.addComponent<platform::Label>();
  auto& result = panel.addComponent<game::DailyResult>();
  result.board = &board;
  result.key = &key;
  result.line = &line;
  result.update();
  EXPECT_EQ(line.text, "Not accepted: could not store the run");
}

// Each answer to a sent run, from a fresh start, with the outbox's folder
// read after it: a run the server may still take stays byte for byte and goes
// again, the same bytes once more (a 401 with a new player's token); a 2xx or
// a refusal sending again cannot change leaves the folder empty.
TEST(BoardClientAnswers, LeaveTheOutboxHoldingExactlyWhatMayStillBeSent) {
  struct Case {
    const char* what;
    int status;  // 0: no answer (timed out)
    const char* body;
    int retryAfter;
    bool kept;
  };
  const Case cases[] = {
      {"202 taken", 202, R"({"run":55,"status":"queued"})", 0, false},
      {"200 taken", 200, R"({"run":56,"status":"queued"})", 0, false},
      {"400 not a replay", 400, R"({"error":"not a replay"})", 0, false},
      {"403 refused", 403, R"({"error":"banned"})", 0, false},
      {"413 too big", 413, R"({"error":"too big"})", 0, false},
      {"401 unknown player", 401, R"({"error":"unknown player"})", 0, true},
      {"408 request timeout", 408, "", 0, true},
      {"429 with Retry-After", 429, R"({"error":"too many requests"})", 7, true},
      {"500", 500, "", 0, true},
      {"503", 503, "", 0, true},
      {"timed out", 0, "", 0, true},
  };
  const std::string bytes = "replay-bytes\x01\xff tail";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempStorage storage;
    ScriptedServer server;
    game::Leaderboard board{server, std::string("http://127.0.0.1:9"), storage.dir};
    const std::filesystem::path folder = storage.dir / game::Outbox::kFolderName;
    // The folder's files and their bytes.
    const auto files = [&] {
      std::map<std::string, std::string> out;
      if (!std::filesystem::is_directory(folder)) return out;
      for (const auto& f : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(f.path(), std::ios::binary);
        out[f.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
      }
      return out;
    };
    const auto signUp = [&](const std::string& id) {
      ASSERT_EQ(server.open(), 1u);
      ASSERT_TRUE(endsWith(server.next().url, "/api/v1/players")) << server.next().url;
      server.answer(201, R"({"id":")" + id + R"(","token":"secret)" + id + R"("})");
      if (server.open() == 1 && server.next().method == "PUT") server.answer(200, "{}");
    };
    const auto sendsTheRun = [&](const std::string& token) {
      ASSERT_EQ(server.open(), 1u);
      EXPECT_TRUE(endsWith(server.next().url, "/api/v1/boards/daily-2026-12-25/runs"));
      EXPECT_EQ(server.next().body, bytes);
      EXPECT_EQ(header(server.next(), "Authorization"), "Bearer " + token);
    };

    const std::string key = board.submit("daily-2026-12-25", 120, bytes);
    const std::map<std::string, std::string> one{{key, bytes}};
    EXPECT_EQ(files(), one) << "durable before anything is sent";
    board.update();
    signUp("7");
    sendsTheRun("secret7");
    EXPECT_EQ(files(), one);

    server.answer(c.status, c.body, c.retryAfter);
    if (!c.kept) {
      EXPECT_EQ(files(), (std::map<std::string, std::string>{}));
      continue;
    }
    EXPECT_EQ(files(), one);
    EXPECT_EQ(board.status(key).state, State::Waiting);
    EXPECT_EQ(server.open(), 0u) << "nothing sent before the wait";
    // The network comes back: the run goes again.
    server.setOnline(false);
    board.update();
    server.setOnline(true);
    board.update();
    if (c.status == 401) {
      EXPECT_EQ(game::PlayerIdentity::load(storage.dir).id, "");
      signUp("8");
      EXPECT_EQ(game::PlayerIdentity::load(storage.dir).id, "8") << "a new player";
      sendsTheRun("secret8");
    } else {
      sendsTheRun("secret7");
    }
    EXPECT_EQ(files(), one);
    server.answer(202, R"({"run":57,"status":"queued"})");
    EXPECT_EQ(files(), (std::map<std::string, std::string>{}));
  }
}

}  // namespace
