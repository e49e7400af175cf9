// The synced profile's game side against a scripted server: what the game
// records, what it sends and when, a killed run's coins, the merged profile
// written between runs only, and joining another player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "menus/StartMenu.hpp"
#include "menus/Themes.hpp"
#include "menus/UpgradeMenu.hpp"
#include "online/DeviceId.hpp"
#include "online/Leaderboard.hpp"
#include "online/PlayerIdentity.hpp"
#include "online/ProfileOutbox.hpp"
#include "online/ProfileSync.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerData.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"
#include "support/GameHarness.hpp"
#include "support/ScriptedServer.hpp"
#include "support/TempStorage.hpp"
#include "sync/ProfileFoldCodec.hpp"
#include "sync/ProfileOpCodec.hpp"

namespace {

namespace fs = std::filesystem;
using game::ProfileOp;
using game::ProfileSync;
using game::ShopItem;
using Kind = game::ProfileOp::Kind;
using json = nlohmann::json;

const std::string kServer = "http://127.0.0.1:9";

std::string header(const platform::HttpRequest& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return "";
}

class ProfileSyncing : public ::testing::Test {
 protected:
  ProfileSyncing() { game::gameState().reset(); }
  ~ProfileSyncing() override {
    stop();
    game::gameState().reset();
  }

  void signIn(const std::string& id = "7", const std::string& token = "tok7") {
    game::PlayerIdentity who;
    who.id = id;
    who.token = token;
    ASSERT_TRUE(game::PlayerIdentity::save(storage.dir, who));
  }
  void start(std::optional<std::string> server = kServer) {
    board = std::make_unique<game::Leaderboard>(http, server, storage.dir);
    sync = std::make_unique<ProfileSync>(http, server, storage.dir, *board);
  }
  // Ends the objects as a killed game would: nothing more is written.
  void stop() {
    sync.reset();
    board.reset();
  }
  void save(const game::Player& p) { game::SaveSystem::SavePlayer(p); }
  game::PlayerData saved() const {
    const auto r = platform::FileStore::read(game::SaveSystem::path(), 1 << 16);
    // No file: the profile a new game starts from.
    return game::PlayerDataCodec::decode(r.bytes).data.value_or(game::PlayerData(game::Player{}));
  }
  std::vector<ProfileOp> waiting() const { return game::ProfileOutbox(storage.dir, "").ops(); }
  std::string device() const { return *game::DeviceId::loadOrMake(storage.dir); }
  static std::string log(const std::vector<ProfileOp>& ops, std::uint64_t end, std::uint64_t next) {
    return json{{"base", 0},
                {"end", end},
                {"snapshot", nullptr},
                {"ops", json::parse(game::ProfileOpCodec::toJson(ops))},
                {"next", next}}
        .dump();
  }
  static ProfileOp from(const std::string& device, std::uint64_t seq, Kind kind) {
    ProfileOp op;
    op.device = device;
    op.seq = seq;
    op.kind = kind;
    return op;
  }

  testing_support::TempStorage storage;
  testing_support::ScriptedServer http;
  std::unique_ptr<game::Leaderboard> board;
  std::unique_ptr<ProfileSync> sync;
};

TEST_F(ProfileSyncing, WithoutAServerNothingIsKeptAndNoFileWritten) {
  start(std::nullopt);
  EXPECT_FALSE(sync->on());
  sync->purchased(ShopItem::FireSpeed, 2, 20);
  sync->choseBall("redBall");
  sync->choseSound(true);
  sync->runStarted(0, 0);
  sync->runEnded(40, 100);
  sync->update(true);
  EXPECT_EQ(http.open(), 0u);
  EXPECT_TRUE(fs::is_empty(storage.dir)) << fs::directory_iterator(storage.dir)->path();
}

// Each event becomes one operation, numbered on from 1 with the device's id,
// on disk before anything is sent; the server's answer empties the outbox.
TEST_F(ProfileSyncing, EventsAreNumberedOperationsOnDiskUntilTheServerHasThem) {
  signIn();
  start();
  sync->purchased(ShopItem::NumberBalls, 7, 10);
  sync->choseBall("redBall");
  sync->choseTheme("wood");
  sync->choseSound(true);

  const std::vector<ProfileOp> ops = waiting();
  ASSERT_EQ(ops.size(), 4u);
  const Kind kinds[] = {Kind::Purchase, Kind::Ball, Kind::Theme, Kind::Sound};
  for (std::size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(ops[i].seq, i + 1);
    EXPECT_EQ(ops[i].device, device());
    EXPECT_EQ(ops[i].kind, kinds[i]);
  }
  EXPECT_EQ(ops[0].item, ShopItem::NumberBalls);
  EXPECT_EQ(ops[0].level, 7);
  EXPECT_EQ(ops[0].amount, 10);
  EXPECT_EQ(ops[1].key, "redBall");
  EXPECT_EQ(ops[2].key, "wood");
  EXPECT_TRUE(ops[3].muted);

  sync->update(true);
  ASSERT_EQ(http.open(), 1u);
  EXPECT_EQ(http.next().method, "POST");
  EXPECT_EQ(http.next().url, kServer + "/api/v1/players/7/profile");
  EXPECT_EQ(header(http.next(), "Authorization"), "Bearer tok7");
  EXPECT_EQ(game::ProfileOpCodec::fromJson(http.next().body), ops);
  http.answer(200, R"({"end":4,"next":5,"results":["appended","appended","repeat","appended"]})");
  EXPECT_TRUE(waiting().empty());
  // Then the log is read, from its start.
  sync->update(true);
  ASSERT_EQ(http.open(), 1u);
  EXPECT_EQ(http.next().url, kServer + "/api/v1/players/7/profile?since=0");
}

// Unanswered (offline), the operation stays, and a new game sends it.
TEST_F(ProfileSyncing, AnOperationNotSentOutlivesTheGame) {
  signIn();
  start();
  sync->choseTheme("red");
  sync->update(true);
  http.answer(0);
  stop();
  start();
  sync->update(true);
  ASSERT_EQ(http.open(), 1u);
  const auto sent = game::ProfileOpCodec::fromJson(http.next().body);
  ASSERT_TRUE(sent && sent->size() == 1u);
  EXPECT_EQ((*sent)[0].key, "red");
  EXPECT_EQ((*sent)[0].seq, 1u);
}

// A run killed before its end: at the next start its coins and best score
// come from the last per-frame save, against what the run started from.
TEST_F(ProfileSyncing, AKilledRunsCoinsComeFromTheSaveAtTheNextStart) {
  signIn();
  game::Player p;
  p.money = 10;
  p.highscore = 500;
  save(p);
  start();
  sync->runStarted(10, 500);
  EXPECT_TRUE(sync->runOpen());
  p.money = 45;
  p.highscore = 620;
  save(p);  // the game scene's save of the run's last frame
  stop();   // killed: the run never ends

  start();
  EXPECT_FALSE(sync->runOpen());
  // After the first start's import of what the profile held then.
  const std::vector<ProfileOp> ops = waiting();
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].kind, Kind::Import);
  EXPECT_EQ(ops[1].kind, Kind::Earn);
  EXPECT_EQ(ops[1].amount, 35);
  EXPECT_FALSE(ops[1].run.empty());
  EXPECT_EQ(ops[2].kind, Kind::Best);
  EXPECT_EQ(ops[2].amount, 620);
  // Closed once: a third start adds nothing.
  stop();
  start();
  EXPECT_EQ(waiting().size(), 3u);
}

// A run that ends the normal way makes the same operations; one that earned
// nothing and beat nothing makes none.
TEST_F(ProfileSyncing, AnEndedRunRecordsWhatItEarnedAndNothingElse) {
  struct Case {
    int startMoney, endMoney, startBest, endBest;
    std::vector<Kind> kinds;
  };
  const Case cases[] = {{0, 12, 100, 90, {Kind::Earn}},
                        {5, 5, 100, 300, {Kind::Best}},
                        {5, 5, 100, 100, {}},
                        {0, 250'000, 0, 0, {Kind::Earn, Kind::Earn, Kind::Earn}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endMoney);
    fs::remove(storage.dir / std::string(game::ProfileOutbox::kFileName));
    start();
    sync->runStarted(c.startMoney, c.startBest);
    sync->runEnded(c.endMoney, c.endBest);
    std::vector<Kind> kinds;
    std::int64_t coins = 0;
    for (const ProfileOp& op : waiting()) {
      kinds.push_back(op.kind);
      if (op.kind == Kind::Earn) coins += op.amount;
    }
    EXPECT_EQ(kinds, c.kinds);
    // A run's coins past one operation's cap go in parts: none lost.
    EXPECT_EQ(coins, std::max(0, c.endMoney - c.startMoney));
    stop();
  }
}

// The first start with a server: the profile the device holds goes into the
// log, its levels and coins as one import and its choices after.
TEST_F(ProfileSyncing, TheFirstStartWithAServerImportsTheProfileHeld) {
  game::Player p;
  p.fireRate = 3;
  p.fireRateCost = 40;
  p.rightFireBall = 2;
  p.money = 77;
  p.highscore = 300;
  p.ballTheme = "cyanBall";
  save(p);
  start();
  const std::vector<ProfileOp> ops = waiting();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, Kind::Import);
  EXPECT_EQ(ops[0].levels, (std::array<std::int32_t, 5>{3, 1, 6, 0, 2}));
  EXPECT_EQ(ops[0].amount, 77);
  EXPECT_EQ(ops[0].best, 300);
  EXPECT_EQ(ops[1].kind, Kind::Ball);
  EXPECT_EQ(ops[1].key, "cyanBall");
  // Only once: the next start finds its outbox.
  stop();
  start();
  EXPECT_EQ(waiting().size(), 2u);
}

// What another device did reaches the save file only once no run is on, as
// the exact bytes of the merged profile.
TEST_F(ProfileSyncing, TheMergedProfileIsWrittenOnlyBetweenRuns) {
  signIn();
  save(game::Player{});
  start();
  sync->runStarted(0, 0);
  sync->update(false);
  ASSERT_EQ(http.open(), 1u);
  ProfileOp earn = from("b0b0", 1, Kind::Earn);
  earn.run = "r1";
  earn.amount = 100;
  ProfileOp buy = from("b0b0", 2, Kind::Purchase);
  buy.item = ShopItem::NumberBalls;
  buy.level = 7;
  buy.amount = 10;
  http.answer(200, log({earn, buy}, 2, 1));
  // A run of the player's own profile, guarded twice: the front end says no
  // run is between, and the outbox holds the run open.
  sync->update(false);
  sync->update(true);
  EXPECT_EQ(saved(), game::PlayerData(game::Player{})) << "written during a run";
  EXPECT_FALSE(sync->takeApplied());

  sync->runEnded(0, 0);
  sync->update(false);  // reads again after the run
  ASSERT_EQ(http.open(), 1u);
  EXPECT_EQ(http.next().url, kServer + "/api/v1/players/7/profile?since=2");
  http.answer(200, log({}, 2, 1));
  // A daily run or a replay opens no run of the profile: the front end's word holds.
  sync->update(false);
  EXPECT_EQ(saved(), game::PlayerData(game::Player{})) << "written during a daily run";
  sync->update(true);
  EXPECT_TRUE(sync->takeApplied());
  game::Player want;
  want.money = 90;
  want.numberBalls = 7;
  want.numberBallsCost = 20;
  std::vector<std::uint8_t> bytes;
  game::PlayerDataCodec::encode(want, bytes);
  const auto r = platform::FileStore::read(game::SaveSystem::path(), 1 << 16);
  EXPECT_EQ(r.bytes, bytes);
}

// A log compacted on the server comes as its snapshot and what followed.
TEST_F(ProfileSyncing, AReaderStartsFromTheSnapshotAndFoldsWhatFollowed) {
  signIn();
  start();
  sync->update(true);
  ASSERT_EQ(http.open(), 1u);
  game::ProfileFold snapshot;
  ProfileOp earn = from("b0b0", 1, Kind::Earn);
  earn.run = "r1";
  earn.amount = 100;
  snapshot.apply(earn);
  ProfileOp buy = from("b0b0", 2, Kind::Purchase);
  buy.item = ShopItem::NumberBalls;
  buy.level = 7;
  buy.amount = 10;
  http.answer(200, json{{"base", 1},
                        {"end", 2},
                        {"snapshot", json::parse(game::ProfileFoldCodec::toJson(snapshot))},
                        {"ops", json::parse(game::ProfileOpCodec::toJson({buy}))},
                        {"next", 1}}
                       .dump());
  sync->update(true);
  EXPECT_EQ(saved().money, 90);
  EXPECT_EQ(saved().numberBalls, 7);
}

// A device restored from an old copy of its folder numbers operations the
// server already holds: they go again under the server's next numbers.
TEST_F(ProfileSyncing, NumbersTheServerHoldsAlreadyAreGivenAgainFromItsNext) {
  signIn();
  start();
  sync->choseBall("pinkBall");
  sync->choseTheme("blue");
  sync->update(true);
  http.answer(200, R"({"end":8,"next":9,"results":["conflict","gap"]})");
  std::vector<std::uint64_t> seqs;
  for (const ProfileOp& op : waiting()) seqs.push_back(op.seq);
  EXPECT_EQ(seqs, (std::vector<std::uint64_t>{9, 10}));
  sync->update(true);
  ASSERT_EQ(http.open(), 1u);
  const auto sent = game::ProfileOpCodec::fromJson(http.next().body);
  ASSERT_TRUE(sent && sent->size() == 2u);
  EXPECT_EQ((*sent)[0].key, "pinkBall");
  EXPECT_EQ((*sent)[0].seq, 9u);
  // New operations number on after them.
  sync->choseSound(true);
  EXPECT_EQ(waiting().back().seq, 11u);
}

// ENTER A CODE on a device with progress of its own player: merged, it goes
// to the new player as an import; dropped, the new player's profile replaces
// it. The device becomes the new player either way.
TEST_F(ProfileSyncing, JoiningAnotherPlayerKeepsOnlyWhatItWasToldTo) {
  for (const bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "merge" : "drop");
    fs::remove(storage.dir / std::string(game::ProfileOutbox::kFileName));
    signIn();
    game::Player p;
    p.fireRate = 2;
    p.fireRateCost = 30;
    p.money = 50;
    save(p);
    start();
    EXPECT_TRUE(sync->mustAsk());
    sync->enterCode("abcd-2345", merge, "Phone");
    ASSERT_EQ(http.open(), 1u);
    EXPECT_EQ(http.next().url, kServer + "/api/v1/links/ABCD2345");
    const json body = json::parse(http.next().body);
    EXPECT_EQ(body["device"], device());
    EXPECT_EQ(body["name"], "Phone");
    EXPECT_EQ(header(http.next(), "Authorization"), "");
    http.answer(200, json{{"player", 9}, {"token", "tok9"}, {"device", device()}}.dump());
    EXPECT_EQ(sync->joining().step, ProfileSync::Joining::Step::Joined);
    const game::PlayerIdentity who = game::PlayerIdentity::load(storage.dir);
    EXPECT_EQ(who.id, "9");
    EXPECT_EQ(who.token, "tok9");

    const std::vector<ProfileOp> ops = waiting();
    if (merge) {
      ASSERT_EQ(ops.size(), 1u);
      EXPECT_EQ(ops[0].kind, Kind::Import);
      EXPECT_EQ(ops[0].amount, 50);
      EXPECT_EQ(ops[0].levels[0], 2);
      EXPECT_EQ(ops[0].seq, 1u);
      EXPECT_EQ(saved(), game::PlayerData(p)) << "kept until the log says otherwise";
    } else {
      EXPECT_TRUE(ops.empty());
      sync->update(true);
      ASSERT_EQ(http.open(), 1u);
      EXPECT_EQ(http.next().url, kServer + "/api/v1/players/9/profile?since=0");
      EXPECT_EQ(header(http.next(), "Authorization"), "Bearer tok9");
      http.answer(200, log({}, 0, 1));
      sync->update(true);
      EXPECT_EQ(saved(), game::PlayerData(game::Player{}));
    }
    stop();
    while (http.open()) http.answer(0);
  }
}

// LINK A DEVICE asks for a code naming this device; the recovery code of
// the first link is kept in memory for the page, never on disk.
TEST_F(ProfileSyncing, ALinkCodeNamesThisDeviceAndTheRecoveryIsNotKept) {
  signIn();
  start();
  sync->askCode();
  ASSERT_EQ(http.open(), 1u);
  EXPECT_EQ(http.next().url, kServer + "/api/v1/players/7/links");
  EXPECT_EQ(header(http.next(), "Authorization"), "Bearer tok7");
  EXPECT_EQ(json::parse(http.next().body)["device"], device());
  http.answer(201, R"({"code":"ABCD2345","expires":1799000600,"recovery":"QRSTUVWXYZ234567"})");
  EXPECT_EQ(sync->code().step, ProfileSync::LinkCode::Step::Shown);
  EXPECT_EQ(sync->code().code, "ABCD2345");
  EXPECT_EQ(sync->code().recovery, "QRSTUVWXYZ234567");
  for (const auto& f : fs::directory_iterator(storage.dir)) {
    std::ifstream in(f.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("QRSTUVWXYZ234567"), std::string::npos) << f.path();
  }
}

// The device list, and REMOVE: the list is read again after it.
TEST_F(ProfileSyncing, RemovingADeviceReadsTheListAgain) {
  signIn();
  start();
  sync->askDevices();
  ASSERT_EQ(http.open(), 1u);
  EXPECT_EQ(http.next().url, kServer + "/api/v1/players/7/devices");
  http.answer(200, R"({"devices":[{"device":"aa11","name":"Phone","linked":5,"self":false},
                                  {"device":")" +
                       device() + R"(","name":"","linked":4,"self":true}]})");
  ASSERT_EQ(sync->devices().step, ProfileSync::DeviceList::Step::Shown);
  ASSERT_EQ(sync->devices().devices.size(), 2u);
  EXPECT_TRUE(sync->devices().devices[1].self);
  sync->removeDevice("aa11");
  ASSERT_EQ(http.open(), 1u);
  EXPECT_EQ(http.next().method, "DELETE");
  EXPECT_EQ(http.next().url, kServer + "/api/v1/players/7/devices/aa11");
  http.answer(204);
  ASSERT_EQ(http.open(), 1u);
  EXPECT_EQ(http.next().url, kServer + "/api/v1/players/7/devices");
  // Only an id a device can have goes into the path.
  http.answer(200, R"({"devices":[]})");
  sync->removeDevice("../../x");
  EXPECT_EQ(http.open(), 0u);
}

TEST_F(ProfileSyncing, ACodeThatCannotBeOneIsRefusedWithoutAsking) {
  signIn();
  start();
  for (const char* typed : {"", "ABC", "I0O1L234", "ABCD 234!"}) {
    SCOPED_TRACE(typed);
    sync->enterCode(typed, true, "");
    EXPECT_EQ(sync->joining().step, ProfileSync::Joining::Step::Failed);
    EXPECT_EQ(http.open(), 0u);
  }
}

// The pages tell the synced profile of each change they make.
class Recorder : public game::ProfileEvents {
 public:
  void purchased(ShopItem item, std::int32_t level, std::int64_t price) override {
    said.push_back("buy " + std::to_string(static_cast<int>(item)) + " " + std::to_string(level) +
                   " " + std::to_string(price));
  }
  void choseBall(const std::string& key) override { said.push_back("ball " + key); }
  void choseTheme(const std::string& key) override { said.push_back("theme " + key); }
  void choseSound(bool muted) override { said.push_back(muted ? "muted" : "sound on"); }
  std::vector<std::string> said;
};

TEST(ProfileEvents, ThePagesTellEachChangeTheyMake) {
  testing_support::GameHarness h;
  Recorder heard;
  h.load(2);
  h.frames(1);
  auto& menu = *h.all<game::UpgradeMenu>().at(0);
  menu.events = &heard;
  game::gameState().SceneTransition.money = h.all<game::Player>().at(0)->money = 100;
  menu.upgradeNumberBalls();
  menu.upgradeRightFireBall();
  menu.upgradeRightFireBall();
  h.load(3);
  h.frames(1);
  auto& themes = *h.all<game::Themes>().at(0);
  themes.events = &heard;
  themes.selectBall("redDiamond");
  themes.selectTheme("wood");
  h.load(0);
  h.frames(1);
  auto& start = *h.all<game::StartMenu>().at(0);
  start.events = &heard;
  start.mute();
  start.unmute();
  EXPECT_EQ(heard.said,
            (std::vector<std::string>{"buy 2 7 10", "buy 4 1 20", "buy 4 2 25", "ball redDiamond",
                                      "theme wood", "muted", "sound on"}));
}

}  // namespace
