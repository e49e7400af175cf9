// The synced profile end to end: headless games against a real
// shapefall-server on loopback. A game killed with operations not yet sent
// loses nothing; two games linked by a code, each buying while offline and
// then online, end with the same save file, and the coins add up.
#ifdef SHAPEFALL_SERVER_BINARY

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "online/DeviceId.hpp"
#include "online/PlayerIdentity.hpp"
#include "online/ProfileApi.hpp"
#include "online/ProfileOutbox.hpp"
#include "online/ProfileSync.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerData.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "support/BoardServer.hpp"
#include "support/ClosedPort.hpp"
#include "support/TempStorage.hpp"
#include "sync/ProfileFold.hpp"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

game::PlayerData saveOf(const fs::path& dir) {
  const std::string b = bytesOf(dir / "save33.fun");
  auto d = game::PlayerDataCodec::decode(
      std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
  return d.data ? *d.data : game::PlayerData(game::Player{});
}

void writeSave(const fs::path& dir, std::int32_t money) {
  game::Player p;
  p.money = money;
  const auto bytes = game::PlayerDataCodec::encode(game::PlayerData(p));
  std::ofstream(dir / "save33.fun", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Runs the game headless to its end; answers its standard output.
std::string game(const fs::path& dir, const std::string& server, const std::string& args) {
  const std::string command = std::string(SHAPEFALL_BINARY) + " --headless --ads none --data-dir " +
                              dir.string() + " --server " + server + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  while (pipe && std::fgets(buf, sizeof buf, pipe)) out += buf;
  if (pipe) pclose(pipe);
  return out;
}

// Upgrade price pills in reference-window pixels (y down), tapped once the
// page's cover has gone.
const char* const kFireSpeed = "452,232";
const char* const kFirePower = "452,364";
const char* const kNumberBalls = "452,496";
std::string buy(std::initializer_list<const char*> pills) {
  std::string args = "--scene 2 --frames 80";
  int frame = 40;
  for (const char* at : pills) args += std::string(" --tap ") + at + "@" + std::to_string(frame++);
  return args;
}

// A player of the server's for this data folder, as a first daily run makes
// one: the folder's operations go to it from then on.
void signUp(const std::string& url, const fs::path& dir) {
  httplib::Client client(url);
  auto r = client.Post("/api/v1/players", "{}", "application/json");
  ASSERT_TRUE(r && r->status == 201) << (r ? r->body : "no answer");
  const json j = json::parse(r->body);
  game::PlayerIdentity me;
  me.id =
      j["id"].is_string() ? j["id"].get<std::string>() : std::to_string(j["id"].get<long long>());
  me.token = j["token"];
  ASSERT_TRUE(game::PlayerIdentity::save(dir, me));
}

// The player's log on the server, folded by the one rule.
std::optional<game::ProfileFold> serverFold(const std::string& url, const fs::path& dir) {
  const game::PlayerIdentity me = game::PlayerIdentity::load(dir);
  if (!me.registered()) return std::nullopt;
  httplib::Client client(url);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  auto r = client.Get(("/api/v1/players/" + me.id + "/profile?since=0").c_str(),
                      {{"Authorization", "Bearer " + me.token}});
  if (!r) return std::nullopt;
  platform::HttpResponse answer;
  answer.status = r->status;
  answer.body = r->body;
  std::string error;
  auto log = game::ProfileApi::readLog(answer, error);
  if (!log) return std::nullopt;
  game::ProfileFold fold = log->snapshot.value_or(game::ProfileFold());
  fold.applyAll(log->ops);
  return fold;
}

TEST(SyncedGames, AGameKilledBetweenAnOperationAndItsSendLosesNothing) {
  testing_support::BoardServer server;
  ASSERT_FALSE(server.url().empty()) << server.log();
  const testing_support::ClosedPort offline;  // the network is down
  const std::string down = offline.url();
  testing_support::TempStorage a;
  writeSave(a.dir, 100);
  signUp(server.url(), a.dir);

  // Offline: a purchase waits in the outbox.
  game(a.dir, down, buy({kFirePower}));
  ASSERT_EQ(saveOf(a.dir).power, 2);
  ASSERT_FALSE(game::ProfileOutbox(a.dir, "").ops().empty());

  // Still offline, a bot plays runs; the game is killed in the middle of one,
  // whose coins are in the save only.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string dir = a.dir.string();
    ::execl(SHAPEFALL_BINARY, "shapefall", "--headless", "--ads", "none", "--scene", "1",
            "--autoplay", "--frames", "20000000", "--data-dir", dir.c_str(), "--server",
            down.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until &&
         !(saveOf(a.dir).money > 75 && game::ProfileOutbox(a.dir, "").run()))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  const game::PlayerData atKill = saveOf(a.dir);
  ASSERT_GT(atKill.money, 75) << "the bot earned nothing in 60 s";

  // Online again: everything goes out, and the server's profile is the one
  // the player had when the game was killed.
  const std::string out = game(a.dir, server.url(), "--frames 5");
  EXPECT_TRUE(game::ProfileOutbox(a.dir, "").ops().empty()) << out << server.log();
  EXPECT_FALSE(game::ProfileOutbox(a.dir, "").run());
  const std::optional<game::ProfileFold> fold = serverFold(server.url(), a.dir);
  ASSERT_TRUE(fold) << server.log();
  EXPECT_EQ(fold->profile().money, atKill.money);
  EXPECT_EQ(fold->profile().levels[static_cast<int>(game::ShopItem::FirePower)], 2);
  EXPECT_EQ(fold->profile().highscore, atKill.highscore);
  EXPECT_EQ(saveOf(a.dir), atKill);
}

TEST(SyncedGames, TwoLinkedGamesBuyingOfflineEndWithTheSameSaveAndTheCoinsAddUp) {
  testing_support::BoardServer server;
  ASSERT_FALSE(server.url().empty()) << server.log();
  const std::string url = server.url();
  const testing_support::ClosedPort offline;  // the network is down
  const std::string down = offline.url();
  testing_support::TempStorage a, b;
  writeSave(a.dir, 200);
  writeSave(b.dir, 100);

  // A, whose player sent daily runs before, goes online: its profile
  // becomes the player's.
  signUp(url, a.dir);
  game(a.dir, url, "--frames 5");
  const game::PlayerIdentity me = game::PlayerIdentity::load(a.dir);
  ASSERT_TRUE(me.registered()) << server.log();
  // LINK A DEVICE on A, as its page asks.
  httplib::Client client(url);
  auto link = client.Post(
      ("/api/v1/players/" + me.id + "/links").c_str(), {{"Authorization", "Bearer " + me.token}},
      json{{"device", *game::DeviceId::loadOrMake(a.dir)}}.dump(), "application/json");
  ASSERT_TRUE(link && link->status == 201) << (link ? link->body : "no answer");
  const std::string code = json::parse(link->body).value("code", "");
  // ENTER A CODE on B: what B holds is merged in.
  const std::string joined = game(b.dir, url, "--link " + code + " --frames 5");
  EXPECT_NE(joined.find("link: joined"), std::string::npos) << joined << server.log();
  EXPECT_EQ(game::PlayerIdentity::load(b.dir).id, me.id);
  game(a.dir, url, "--frames 5");
  EXPECT_EQ(saveOf(a.dir).money, 300);
  EXPECT_EQ(bytesOf(a.dir / "save33.fun"), bytesOf(b.dir / "save33.fun"));

  // Offline, each buys; both buy the second fire-power level.
  game(a.dir, down, buy({kFireSpeed, kFirePower}));
  game(b.dir, down, buy({kFirePower, kNumberBalls}));
  EXPECT_EQ(saveOf(a.dir).money, 300 - 20 - 25);
  EXPECT_EQ(saveOf(b.dir).money, 300 - 25 - 10);

  // Online: each sends and reads; the second fire power is given back.
  game(a.dir, url, "--frames 5");
  game(b.dir, url, "--frames 5");
  game(a.dir, url, "--frames 5");
  const game::PlayerData end = saveOf(a.dir);
  EXPECT_EQ(bytesOf(a.dir / "save33.fun"), bytesOf(b.dir / "save33.fun"));
  EXPECT_EQ(end.money, 300 - 20 - 25 - 10);
  EXPECT_EQ(end.fireRate, 2);
  EXPECT_EQ(end.power, 2);
  EXPECT_EQ(end.numberBalls, 7);
  const std::optional<game::ProfileFold> fold = serverFold(url, a.dir);
  ASSERT_TRUE(fold);
  EXPECT_EQ(fold->earned() - fold->spent(), end.money);
  EXPECT_EQ(fold->earned(), 300);
}

// A daily run plays the day's standard profile: it earns nothing for the
// player's own, and opens no run of it.
TEST(SyncedGames, ADailyRunMakesNoCoinsOperation) {
  testing_support::BoardServer server;
  ASSERT_FALSE(server.url().empty()) << server.log();
  testing_support::TempStorage a;
  writeSave(a.dir, 500);
  const std::string out = game(a.dir, server.url(), "--daily --autoplay --frames 30000");
  ASSERT_NE(out.find("leaderboard:"), std::string::npos) << out;
  game(a.dir, server.url(), "--frames 5");
  const game::ProfileOutbox outbox(a.dir, "");
  EXPECT_FALSE(outbox.run());
  const std::optional<game::ProfileFold> fold = serverFold(server.url(), a.dir);
  ASSERT_TRUE(fold) << server.log();
  // The import of what the save held, and nothing earned after it.
  EXPECT_EQ(fold->earned(), 500);
  EXPECT_EQ(saveOf(a.dir).money, 500);
}

}  // namespace

#endif
