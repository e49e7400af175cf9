// The game's side of the daily board against a real shapefall-server on
// loopback: the headless game sends a bot's daily run, the server verifies
// and ranks it; with the server down the run waits in the outbox and the
// next start sends it, once.
#ifdef SHAPEFALL_SERVER_BINARY

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>

#include "daily/DailyChallenge.hpp"
#include "online/Outbox.hpp"
#include "online/PlayerIdentity.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerData.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "support/BoardServer.hpp"
#include "support/ClosedPort.hpp"
#include "support/TempStorage.hpp"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the game headless; answers its standard output.
std::string game(const std::string& args) {
  const std::string command =
      std::string(SHAPEFALL_BINARY) + " --headless --ads none " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  while (pipe && std::fgets(buf, sizeof buf, pipe)) out += buf;
  if (pipe) pclose(pipe);
  return out;
}

// A bot's daily run of today (the board takes only today's), long enough to end.
const char* kDaily = "--daily --autoplay --frames 30000";

std::string line(const std::string& out, const std::string& prefix) {
  const std::size_t at = out.find(prefix);
  if (at == std::string::npos) return {};
  return out.substr(at, out.find('\n', at) - at);
}

nlohmann::json getJson(const std::string& url, const std::string& path) {
  httplib::Client client(url);
  auto r = client.Get(path.c_str());
  if (!r || r->status != 200) return {};
  return nlohmann::json::parse(r->body, nullptr, false);
}

std::string todaysBoard() { return game::DailyChallenge::today().board(); }

std::size_t outboxSize(const fs::path& data) {
  std::size_t n = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(data / game::Outbox::kFolderName, ec);
       !ec && it != fs::directory_iterator(); ++it)
    ++n;
  return n;
}

// A player with far more than the daily loadout: the run must not touch it.
void writeRichSave(const fs::path& dir) {
  game::Player p;
  p.numberBalls = 40;
  p.money = 5000;
  p.highscore = 77777;
  const auto bytes = game::PlayerDataCodec::encode(game::PlayerData(p));
  std::ofstream(dir / "save33.fun", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

TEST(DailyBoardRun, ABotsDailyRunIsVerifiedAndRankedAndLeavesTheSaveAndSecretsHome) {
  testing_support::BoardServer server;
  ASSERT_FALSE(server.url().empty()) << server.log();
  testing_support::TempStorage data;
  writeRichSave(data.dir);
  // The address from the settings file this time (--server is the other way).
  std::ofstream(data.dir / "settings.txt") << "soundVolume=80\nserver=" << server.url() << "\n";
  const std::string save = bytesOf(data.dir / "save33.fun");
  const std::string settings = bytesOf(data.dir / "settings.txt");

  const std::string out = game(std::string(kDaily) + " --data-dir " + data.dir.string());
  std::smatch score;
  const std::string summary = line(out, "summary:");
  ASSERT_TRUE(std::regex_search(summary, score, std::regex("score=([0-9]+)"))) << out;
  EXPECT_EQ(line(out, "leaderboard:"),
            "leaderboard: verified score=" + score[1].str() + " rank=1 of 1")
      << out << server.log();

  EXPECT_EQ(bytesOf(data.dir / "save33.fun"), save);
  EXPECT_EQ(bytesOf(data.dir / "settings.txt"), settings);
  EXPECT_EQ(outboxSize(data.dir), 0u);
  const std::string best = bytesOf(data.dir / "daily-best.txt");
  EXPECT_NE(best.find("=" + score[1].str() + "\n"), std::string::npos) << best;

  // The published replay carries none of the player's secrets or address.
  const game::PlayerIdentity me = game::PlayerIdentity::load(data.dir);
  ASSERT_TRUE(me.registered());
  const nlohmann::json board = getJson(server.url(), "/api/v1/boards/" + todaysBoard());
  ASSERT_EQ(board.value("count", 0), 1) << board.dump();
  const nlohmann::json entry = board["entries"][0];
  EXPECT_EQ(entry["name"], me.name);
  EXPECT_EQ(std::to_string(entry["player"].get<long long>()), me.id);
  httplib::Client client(server.url());
  auto replay = client.Get(
      ("/api/v1/runs/" + std::to_string(entry["run"].get<long long>()) + "/replay").c_str());
  ASSERT_TRUE(replay && replay->status == 200);
  for (const std::string& secret : {me.token, server.url(), std::string("server=")})
    EXPECT_EQ(replay->body.find(secret), std::string::npos) << secret;
  // ...and the settings file holds no token.
  EXPECT_EQ(settings.find(me.token), std::string::npos);
}

TEST(DailyBoardRun, WithTheServerDownTheRunWaitsAndTheNextStartSendsItOnce) {
  testing_support::TempStorage data;
  const testing_support::ClosedPort offline;  // nothing answers there
  const std::string downUrl = offline.url();
  const std::string dir = " --data-dir " + data.dir.string();
  std::string out = game(std::string(kDaily) + dir + " --server " + downUrl);
  EXPECT_EQ(line(out, "leaderboard:"), "leaderboard: queued (offline)") << out;
  EXPECT_EQ(outboxSize(data.dir), 1u);

  testing_support::BoardServer server;
  ASSERT_FALSE(server.url().empty()) << server.log();
  // A start that plays nothing: the outbox goes out at start.
  game("--frames 5" + dir + " --server " + server.url());
  EXPECT_EQ(outboxSize(data.dir), 0u);
  game("--frames 5" + dir + " --server " + server.url());
  EXPECT_EQ(server.count("POST /api/v1/boards/"), 1) << server.log();
  const nlohmann::json board = getJson(server.url(), "/api/v1/boards/" + todaysBoard());
  EXPECT_EQ(board.value("count", 0), 1) << board.dump() << server.log();
}

// A plain web server (the page's own `web.sh serve`: files, no board API)
// is told once and never asked again: one POST in a whole run, and the run
// says why it stays in the outbox.
TEST(DailyBoardRun, AServerWithoutTheBoardApiIsToldOnceAndNotRetried) {
  httplib::Server plain;
  std::atomic<int> posts{0};
  plain.Post(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++posts;
    res.status = 501;  // as Python's http.server answers a POST
    res.set_content("Unsupported method ('POST')", "text/plain");
  });
  const int port = plain.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { plain.listen_after_bind(); });
  struct Stop {
    httplib::Server& s;
    std::thread& t;
    ~Stop() {
      s.stop();
      t.join();
    }
  } stop{plain, serving};

  testing_support::TempStorage data;
  const std::string out = game(std::string(kDaily) + " --data-dir " + data.dir.string() +
                               " --server http://127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(line(out, "leaderboard:"), "leaderboard: queued (no daily board on this server)")
      << out;
  EXPECT_EQ(posts.load(), 1);
  EXPECT_EQ(outboxSize(data.dir), 1u);

  // https:// to a plain server is said as it is, not "offline".
  testing_support::TempStorage other;
  const std::string tls = game(std::string(kDaily) + " --data-dir " + other.dir.string() +
                               " --server https://127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(line(tls, "leaderboard:"),
            "leaderboard: queued (the server does not answer in TLS (plain http?))")
      << tls;
  EXPECT_EQ(posts.load(), 1);
}

}  // namespace

#endif  // SHAPEFALL_SERVER_BINARY
