/*
 * Exercises saving and loading of the profile against real files in a temporary directory: first
 * load, round trip, unchanged and failing saves, damaged or foreign files, a second process on the
 * same folder, kills during a save and the threaded writer. The fixture resets the global game
 * state around its tests and supplies a storage directory and an Engine; a Player created in that
 * Engine loads the file and pushes its values into the game state, while calls to SaveSystem work
 * without a scene. Outcomes are read from the file's bytes, the captured log and the problem and
 * notice texts.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/storage/ImmediateFileWriter.hpp"
#include "platform/storage/ThreadedFileWriter.hpp"
#include "platform/storage/WriterLock.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "profile/SaveSystem.hpp"
#include "profile/StreamBuilder.hpp"
#include "state/GameState.hpp"
#include "support/LogCapture.hpp"
#include "support/TempStorage.hpp"
#include "support/Unprivileged.hpp"

namespace game {
namespace {

using profile_test::StreamBuilder;
using testing_support::LogCapture;
using testing_support::runUnprivileged;
using testing_support::TempStorage;
using Bytes = std::vector<std::uint8_t>;

// A missing or unreadable file gives an empty result instead of an error.
Bytes readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

struct SaveSystemFixture : ::testing::Test {
  // The files kept aside, by name.
  std::vector<std::filesystem::path> kept() const {
    std::vector<std::filesystem::path> found;
    // Only regular files count, so the directories that one test puts on such names are left out,
    // and so is a FIFO moved aside.
    for (const auto& e : std::filesystem::directory_iterator(storage.dir))
      if (e.path().filename().string().rfind("save33.fun.damaged-", 0) == 0 && e.is_regular_file())
        found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
  }
  static std::filesystem::path newest(const std::vector<std::filesystem::path>& after,
                                      const std::vector<std::filesystem::path>& before) {
    for (const auto& k : after)
      if (std::find(before.begin(), before.end(), k) == before.end()) return k;
    return {};
  }

  // The game state is one global record, so values from an earlier test would otherwise reach the
  // next one.
  void SetUp() override { gameState().reset(); }
  void TearDown() override { gameState().reset(); }

  std::filesystem::path file() const { return storage.dir / "save33.fun"; }
  // A Player created in a scene: its creation step loads and pushes.
  Player& pagePlayer() {
    // Adding the component is what triggers the load, so a test has to prepare the file, the game
    // state and its LogCapture before calling this.
    platform::GameObject& o = engine.createObject("player");
    return o.addComponent<Player>();
  }

  // Declared before the engine and therefore destroyed after it, so the directory is still there
  // while the engine goes down.
  TempStorage storage;
  platform::Engine engine;
};

TEST_F(SaveSystemFixture, NoFileLogsAndPushesTheDefaults) {
  // Values unlike the defaults, so that 0 and 6 further down prove the push overwrote them.
  gameState().SceneTransition.money = 50;
  gameState().UpgradeMenu.numberBallsLevel = 9;
  LogCapture log;
  Player& p = pagePlayer();
  ASSERT_EQ(log.errors, std::vector<std::string>{"no file found"});
  EXPECT_TRUE(log.contains("upgrademenunumberlevelsballs6dd6"));
  EXPECT_EQ(p.money, 0);
  EXPECT_EQ(gameState().SceneTransition.money, 0);
  EXPECT_EQ(gameState().UpgradeMenu.numberBallsLevel, 6);
  EXPECT_EQ(gameState().SceneTransition.currBall, "greyBall");

  p.SavePlayer();
  EXPECT_EQ(readFile(file()), PlayerDataCodec::encode(PlayerData(Player{})));
  EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(SaveSystemFixture, SavedProfileComesBackIntoTheNextPagesPlayerAndTheRecord) {
  Player saved;
  // No two numbers are alike, so a value landing in the wrong field shows up.
  saved.fireRate = 4, saved.power = 5, saved.numberBalls = 11, saved.powerCost = 80;
  saved.fireRateCost = 70, saved.numberBallsCost = 60, saved.leftFireBall = 2;
  saved.rightFireBall = 1, saved.leftFireBallCost = 50, saved.rightFireBallCost = 40;
  saved.ballTheme = "redBall", saved.squareTheme = "wood", saved.muted = true;
  saved.highscore = 4321, saved.money = 1234;
  SaveSystem::SavePlayer(saved, platform::Durability::Fast);

  LogCapture log;
  Player& p = pagePlayer();
  EXPECT_TRUE(log.errors.empty());
  EXPECT_EQ(PlayerData(p), PlayerData(saved));
  const GameState& g = gameState();
  EXPECT_EQ(g.SceneTransition.money, 1234);
  EXPECT_EQ(g.SceneTransition.highScore, 4321);
  EXPECT_EQ(g.SceneTransition.currBall, "redBall");
  EXPECT_EQ(g.SceneTransition.currTheme, "wood");
  EXPECT_FALSE(g.SceneTransition.muted);  // the start menu's to copy, not the load's
  // The record has names of its own: fireRate 4 arrives as fireSpeedLevel, power 5 as
  // firePowerLevel, and leftFireBall 2 as leftNumberBallsLevel.
  EXPECT_EQ(g.UpgradeMenu.fireSpeedLevel, 4);
  EXPECT_EQ(g.UpgradeMenu.fireSpeedCost, 70);
  EXPECT_EQ(g.UpgradeMenu.firePowerLevel, 5);
  EXPECT_EQ(g.UpgradeMenu.firePowerCost, 80);
  EXPECT_EQ(g.UpgradeMenu.numberBallsLevel, 11);
  EXPECT_EQ(g.UpgradeMenu.numberBallsCost, 60);
  EXPECT_EQ(g.UpgradeMenu.leftNumberBallsLevel, 2);
  EXPECT_EQ(g.UpgradeMenu.leftFireBallCost, 50);
  EXPECT_EQ(g.UpgradeMenu.rightNumberBallsLevel, 1);
  EXPECT_EQ(g.UpgradeMenu.rightFireBallCost, 40);
  EXPECT_TRUE(log.contains("upgrademenunumberlevelsballs11dd11"));
}

TEST_F(SaveSystemFixture, AbsentBallSkinLeavesTheRecordsChoice) {
  Player saved;
  saved.ballTheme.reset();
  saved.squareTheme = "red";
  SaveSystem::SavePlayer(saved);
  // Set after the save and before the load: a missing skin pushes nothing, so this choice must
  // survive, while squareTheme is pushed as usual.
  gameState().SceneTransition.currBall = "blueBall";
  LogCapture log;

  Player& p = pagePlayer();
  EXPECT_FALSE(p.ballTheme.has_value());
  EXPECT_EQ(gameState().SceneTransition.currBall, "blueBall");
  EXPECT_EQ(gameState().SceneTransition.currTheme, "red");
}

TEST_F(SaveSystemFixture, DeletingTheFileBetweenLoadsStartsFromDefaults) {
  Player saved;
  saved.money = 99;
  SaveSystem::SavePlayer(saved);
  std::filesystem::remove(file());
  LogCapture log;
  EXPECT_FALSE(SaveSystem::LoadPlayer());
  EXPECT_EQ(log.errors, std::vector<std::string>{"no file found"});
  // The skip of unchanged saves must notice the file is gone.
  SaveSystem::SavePlayer(saved);
  ASSERT_TRUE(SaveSystem::LoadPlayer());
  EXPECT_EQ(SaveSystem::LoadPlayer()->money, 99);
}

TEST_F(SaveSystemFixture, UnchangedSaveWritesNothingAndAChangedOneReplaces) {
  Player p;
  p.money = 1;
  SaveSystem::SavePlayer(p, platform::Durability::Fast);
  // Inode and modification time are the evidence: a save that replaced the file would change the
  // inode, one that rewrote it in place would change the time.
  struct stat before {};
  ASSERT_EQ(::stat(file().c_str(), &before), 0);
  SaveSystem::SavePlayer(p, platform::Durability::Fast);
  SaveSystem::SavePlayer(p, platform::Durability::Durable);  // syncs, still no write
  struct stat same {};
  ASSERT_EQ(::stat(file().c_str(), &same), 0);
  EXPECT_EQ(same.st_ino, before.st_ino);
  EXPECT_EQ(same.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  p.money = 2;
  SaveSystem::SavePlayer(p, platform::Durability::Fast);
  struct stat after {};
  ASSERT_EQ(::stat(file().c_str(), &after), 0);
  // The new file exists beside the old one until the rename, so the two cannot share an inode
  // number.
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed into place
  EXPECT_EQ(SaveSystem::LoadPlayer()->money, 2);
  EXPECT_FALSE(std::filesystem::exists(storage.dir / "save33.fun.tmp"));
}

TEST_F(SaveSystemFixture, SaveIntoAMissingDirectoryLogsOnceAndGoesOn) {
  // A regular file where the directory's parent should be: fails for root too.
  writeFile(storage.dir / "plain", {1});
  platform::Storage::setDirectory(storage.dir / "plain" / "shapefall");
  LogCapture log;
  Player p;
  SaveSystem::SavePlayer(p);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("save failed"), std::string::npos) << log.errors[0];
  // The second failure has the same cause and must not be logged again, while problem still holds
  // the reason.
  SaveSystem::SavePlayer(p, platform::Durability::Fast);  // the same failure, next frame
  EXPECT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(gameState().SaveSystem.problem, "Not a directory");
  EXPECT_FALSE(SaveSystem::LoadPlayer());
  EXPECT_EQ(log.errors.back(), "no file found");
}

TEST_F(SaveSystemFixture, AFolderRemovedWhileTheGameRunsIsMadeAgain) {
  Player p;
  p.money = 3;
  SaveSystem::SavePlayer(p);
  std::filesystem::remove_all(storage.dir);
  LogCapture log;
  // A new value, so the load at the end can only be satisfied by the save that made the folder
  // again.
  p.money = 4;
  SaveSystem::SavePlayer(p, platform::Durability::Fast);
  EXPECT_TRUE(log.errors.empty()) << log.errors[0];
  EXPECT_EQ(SaveSystem::LoadPlayer()->money, 4);
}

TEST_F(SaveSystemFixture, FailedSaveLeavesThePreviousFileIntactAndIsShownUntilOneWorks) {
  // Root ignores permission bits, so the body runs without those rights; its status comes back
  // here, with 77 standing for a test that has to be skipped.
  const int status = runUnprivileged(storage.dir, [](const std::filesystem::path& dir) {
    Player p;
    p.money = 10;
    SaveSystem::SavePlayer(p);
    const Bytes good = readFile(dir / "save33.fun");
    ::chmod(dir.c_str(), 0555);  // a folder we may no longer write
    LogCapture log;
    p.money = 11;
    SaveSystem::SavePlayer(p);
    SaveSystem::SavePlayer(p, platform::Durability::Fast);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(gameState().SaveSystem.problem, "Permission denied");
    EXPECT_EQ(readFile(dir / "save33.fun"), good);
    ::chmod(dir.c_str(), 0755);
    // The profile has not changed since the failed attempts, so this works only if a failed save
    // is not remembered as written.
    SaveSystem::SavePlayer(p, platform::Durability::Fast);
    EXPECT_EQ(gameState().SaveSystem.problem, "");
    EXPECT_EQ(SaveSystem::LoadPlayer()->money, 11);
  });
  if (status == 77) GTEST_SKIP() << "cannot drop root's rights here";
  EXPECT_EQ(status, 0);
}

// The common start of the hand-made streams: a header and a short library record with id 2, which
// the class records refer to.
StreamBuilder goodPrefix() {
  StreamBuilder b;
  b.header().library(2, "lib");
  return b;
}

// A PlayerData class record with the given member count and no members.
StreamBuilder classWithCount(std::int32_t n) {
  // A huge count has nothing behind it, so it is refused by comparing it with the bytes left, and
  // a negative one by its sign.
  StreamBuilder b = goodPrefix();
  b.u8({5}).i32(1).str("PlayerData").i32(n);
  return b;
}

TEST_F(SaveSystemFixture, DamagedFilesLoadNothingLogOneLineAndAreKeptAside) {
  const Bytes good = PlayerDataCodec::encode(PlayerData(Player{}));
  // 17 header bytes, a record byte, a four-byte id, one length byte and the name: the class record
  // starts here and is 224 bytes long.
  const std::size_t libraryEnd = 17 + 1 + 4 + 1 + PlayerDataCodec::kLibraryName.size();
  const std::size_t classEnd = libraryEnd + 224;
  auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + n); };
  auto with = [&](std::size_t at, std::uint8_t b) {
    Bytes x = good;
    x[at] = b;
    return x;
  };
  Bytes trailing = good;
  trailing.push_back(0);

  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;  // part of the log line
  };
  // Offsets in the rows: byte 9 is the low byte of the major version and byte 17 the first record
  // after the header. In the class record 20 bytes of id, name and count and 172 bytes of member
  // names come before the first member type. The ten integers after the class take 40 bytes.
  // Lengths are stored in groups of seven bits, low group first: 0x90 0x4e is 16 + 78 * 128 =
  // 10000 bytes, and ff ff ff ff 0f is 4294967295.
  const std::vector<Case> cases = {
      {"empty", {}, "empty stream"},
      {"header only", cut(17), "truncated"},
      {"cut in the library record", cut(17 + 7), "exceeds the stream"},
      {"cut after the library record", cut(libraryEnd), "truncated"},
      {"cut in the class record", cut(libraryEnd + 100), "exceeds the stream"},
      {"cut after the class record", cut(classEnd), "truncated"},
      {"cut after the integers", cut(classEnd + 40), "truncated"},
      {"cut before the end byte", cut(good.size() - 1), "truncated"},
      {"text", Bytes{'{', '"', 'm', 'o', 'n', 'e', 'y', '"', ':', '5', '}'}, "no stream header"},
      {"zip archive", Bytes{'P', 'K', 3, 4, 20, 0, 0, 0}, "no stream header"},
      {"unknown record type", with(17, 99), "unknown record type 99"},
      {"BinaryArray instead of the class", with(libraryEnd, 7), "not supported"},
      {"end byte replaced", with(good.size() - 1, 10), "outside an object"},
      {"bytes after the end", trailing, "after the end record"},
      {"version 2", with(9, 2), "unsupported version"},
      {"member type 9", with(libraryEnd + 20 + 172, 9), "bad member type"},
      {"huge member count", classWithCount(0x7fffffff).bytes, "exceeds the stream"},
      {"negative member count", classWithCount(-1).bytes, "negative member count"},
      {"string length over 2^31",
       StreamBuilder(goodPrefix()).u8({6}).i32(3).u8({0xff, 0xff, 0xff, 0xff, 0x0f}).bytes,
       "over 2^31"},
      {"string length of six bytes",
       StreamBuilder(goodPrefix()).u8({6}).i32(3).u8({0x80, 0x80, 0x80, 0x80, 0x80, 0}).bytes,
       "longer than 5 bytes"},
      {"string longer than the stream",
       StreamBuilder(goodPrefix()).u8({6}).i32(3).u8({0x90, 0x4e}).bytes, "exceeds the stream"},
      {"huge primitive array",
       StreamBuilder(goodPrefix()).u8({15}).i32(3).i32(0x7fffffff).u8({8}).end().bytes,
       "array exceeds the stream"},
      {"run of nulls past the last member",
       [] {
         StreamBuilder b = goodPrefix();
         b.u8({5}).i32(1).str("PlayerData").i32(2).str("ballTheme").str("squareTheme");
         b.u8({1, 1}).i32(2).u8({14}).i32(1000).end();
         return b.bytes;
       }(),
       "past the last member"},
      {"reference to a missing object",
       [] {
         StreamBuilder b = goodPrefix();
         b.u8({5}).i32(1).str("PlayerData").i32(1).str("ballTheme").u8({1}).i32(2);
         b.reference(42).end();
         return b.bytes;
       }(),
       "missing object 42"},
      {"ClassWithId to unknown metadata",
       StreamBuilder(goodPrefix()).u8({1}).i32(1).i32(8).end().bytes, "unknown class 8"},
      {"another class at the root",
       [] {
         StreamBuilder b = goodPrefix();
         b.u8({5}).i32(1).str("EnemyData").i32(1).str("money").u8({0}).u8({8}).i32(2).i32(5).end();
         return b.bytes;
       }(),
       "EnemyData, not a PlayerData"},
      {"a system class at the root",
       [] {
         StreamBuilder b;
         // This kind of class record has no library id at its end, so the value follows the types
         // directly.
         b.header().u8({4}).i32(1).str("System.Version").i32(1).str("_Major").u8({0}).u8({8});
         b.i32(4).end();
         return b.bytes;
       }(),
       "System.Version, not a PlayerData"},
      {"a string at the root", StreamBuilder().header(3).string(3, "hello").end().bytes,
       "not a class"},
      {"money as a string",
       [] {
         StreamBuilder b = goodPrefix();
         // The member count is refused first, so the wrong type of money does not come up.
         b.u8({5}).i32(1).str("PlayerData").i32(1).str("money").u8({1}).i32(2);
         b.string(3, "lots").end();
         return b.bytes;
       }(),
       "member count 1, not 15"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The kept files of earlier rows stay in the directory, hence the comparison with a listing
    // taken before the load.
    const std::vector<std::filesystem::path> before = kept();
    writeFile(file(), c.bytes);
    LogCapture log;
    EXPECT_FALSE(SaveSystem::LoadPlayer());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(c.reason), std::string::npos) << log.errors[0];
    // Kept under a name of its own: every earlier one is still there.
    const std::vector<std::filesystem::path> after = kept();
    ASSERT_EQ(after.size(), before.size() + 1);
    for (const auto& k : before) EXPECT_NE(std::find(after.begin(), after.end(), k), after.end());
    const std::filesystem::path mine = newest(after, before);
    EXPECT_EQ(readFile(mine), c.bytes);
    EXPECT_NE(log.errors[0].find("kept as " + mine.filename().string()), std::string::npos)
        << log.errors[0];
    EXPECT_EQ(gameState().SaveSystem.notice, "Your save could not be read. It was kept as " +
                                                 mine.filename().string() + "; you start fresh.");
    gameState().SaveSystem.notice.clear();

    // A page starts from the defaults; its first save makes a good file.
    Player& p = pagePlayer();
    // The damaged file has been moved away, so this page finds no file at all and keeps its
    // defaults.
    EXPECT_EQ(PlayerData(p), PlayerData(Player{}));
    p.money = 5;
    p.SavePlayer();
    ASSERT_TRUE(SaveSystem::LoadPlayer());
    EXPECT_EQ(SaveSystem::LoadPlayer()->money, 5);
  }
}

// What stands in the save file's place but is no file of ours: read without
// blocking, without following, without reading it whole; moved aside as it
// is; the next save makes a good file.
TEST_F(SaveSystemFixture, AnythingButARegularFileIsRefusedAtOnceAndMovedAside) {
  alarm(20);  // a FIFO that blocked the load would hang here
  Player elsewhere;
  elsewhere.money = 777;
  const std::filesystem::path other = storage.dir / "other.fun";
  writeFile(other, PlayerDataCodec::encode(PlayerData(elsewhere)));
  // make puts the object in the save file's place; type is what must be found under the kept name
  // afterwards.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
    std::filesystem::file_type type;
  };
  const std::vector<Case> cases = {
      {"FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "not a regular file",
       std::filesystem::file_type::fifo},
      {"300 MB file",
       [](const auto& f) {
         std::ofstream(f).close();
         std::filesystem::resize_file(f, 300u << 20);  // sparse: costs no disk
       },
       "larger than 65536 bytes", std::filesystem::file_type::regular},
      {"link to another profile", [&](const auto& f) { std::filesystem::create_symlink(other, f); },
       "symbolic link", std::filesystem::file_type::symlink},
      {"directory", [](const auto& f) { std::filesystem::create_directory(f); },
       "not a regular file", std::filesystem::file_type::directory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(file());
    LogCapture log;
    EXPECT_FALSE(SaveSystem::LoadPlayer());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(c.reason), std::string::npos) << log.errors[0];
    // The file name ends the log line, and the marker text before it is 8 characters long.
    const std::string tail = log.errors[0].substr(log.errors[0].rfind("kept as ") + 8);
    // symlink_status looks at the entry itself; a status that follows links would report the other
    // profile as a regular file.
    EXPECT_EQ(std::filesystem::symlink_status(storage.dir / tail).type(), c.type) << tail;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file())));
    Player p;
    SaveSystem::SavePlayer(p);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file())));
    EXPECT_EQ(SaveSystem::LoadPlayer()->money, 0);
    // mkfifo, create_symlink and the like need the name to be free for the next row.
    std::filesystem::remove(file());
  }
  EXPECT_EQ(PlayerDataCodec::decode(readFile(other)).data->money, 777);  // never written through
  // Cancelled, or the signal would end the process in a later test.
  alarm(0);
}

// Two damaged loads in one second, and names taken by directories: each
// file lands under a fresh name, nothing kept is ever replaced.
TEST_F(SaveSystemFixture, KeptFilesNeverReplaceEachOtherNorWhatHoldsTheirNames) {
  // Directories on every name the next seconds would take first.
  const std::time_t now = std::time(nullptr);
  // Twelve seconds are covered, from one before now to ten after, because the loads happen a
  // little later than this loop.
  for (std::time_t t = now - 1; t <= now + 10; ++t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::filesystem::create_directory(storage.dir / ("save33.fun.damaged-" + std::string(stamp)));
  }
  const Bytes first = {0, 1, 2, 3};
  const Bytes second = {'P', 'K', 3, 4};
  writeFile(file(), first);
  EXPECT_FALSE(SaveSystem::LoadPlayer());
  writeFile(file(), second);
  EXPECT_FALSE(SaveSystem::LoadPlayer());
  const std::vector<std::filesystem::path> k = kept();
  // kept() counts regular files only, so the directories made above do not raise this number.
  ASSERT_EQ(k.size(), 2u);
  std::vector<Bytes> contents = {readFile(k[0]), readFile(k[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<Bytes>{first, second}));
  for (const auto& name : k) EXPECT_NE(name.string().find("-2"), std::string::npos) << name;
}

TEST_F(SaveSystemFixture, AnUnreadableFileIsKeptAndTheNextSaveStartsFresh) {
  const int status = runUnprivileged(storage.dir, [](const std::filesystem::path& dir) {
    Player saved;
    saved.money = 500;
    SaveSystem::SavePlayer(saved);
    ::chmod((dir / "save33.fun").c_str(), 0);
    LogCapture log;
    // Reading fails on the file's own mode 0, but renaming it needs only the right to write in the
    // folder, so it can still be kept.
    EXPECT_FALSE(SaveSystem::LoadPlayer());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Permission denied"), std::string::npos) << log.errors[0];
    EXPECT_NE(gameState().SaveSystem.notice.find("It was kept as save33.fun.damaged-"),
              std::string::npos);
    SaveSystem::SavePlayer(Player{});
    EXPECT_EQ(SaveSystem::LoadPlayer()->money, 0);
  });
  if (status == 77) GTEST_SKIP() << "cannot drop root's rights here";
  ASSERT_EQ(status, 0);
  const std::vector<std::filesystem::path> k = kept();
  // The body worked in the subfolder user, which is why kept() finds nothing and the loop below
  // looks there.
  ASSERT_EQ(k.size(), 0u);  // kept in the user's folder
  bool found = false;
  for (const auto& e : std::filesystem::directory_iterator(storage.dir / "user"))
    if (e.path().filename().string().rfind("save33.fun.damaged-", 0) == 0)
      found = PlayerDataCodec::decode(readFile(e.path())).data->money == 500;
  EXPECT_TRUE(found);
}

// A damaged file that cannot be moved aside is never replaced: the profile
// lives in memory, the player is told, each durable save tries again.
TEST_F(SaveSystemFixture, ADamagedFileThatCannotMoveIsNeverReplaced) {
  const int status = runUnprivileged(storage.dir, [](const std::filesystem::path& dir) {
    const Bytes damaged = {0, 9, 9, 9};
    writeFile(dir / "save33.fun", damaged);
    ::chmod(dir.c_str(), 0555);
    LogCapture log;
    EXPECT_FALSE(SaveSystem::LoadPlayer());
    // notice tells of the event and problem of the lasting state; the successful save below
    // empties problem, and notice then says where the file went.
    EXPECT_NE(gameState().SaveSystem.notice.find("could not be put aside"), std::string::npos);
    EXPECT_NE(gameState().SaveSystem.problem.find("cannot be put aside"), std::string::npos);
    ::chmod(dir.c_str(), 0755);  // the folder writable again: a fast save still may not
    Player p;
    p.money = 8;
    SaveSystem::SavePlayer(p, platform::Durability::Fast);
    EXPECT_EQ(readFile(dir / "save33.fun"), damaged);
    SaveSystem::SavePlayer(p);  // a durable one moves it first
    EXPECT_EQ(SaveSystem::LoadPlayer()->money, 8);
    EXPECT_EQ(gameState().SaveSystem.problem, "");
    EXPECT_NE(gameState().SaveSystem.notice.find("It was kept as"), std::string::npos);
    bool keptIt = false;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      keptIt = keptIt || (e.path().filename().string().rfind("save33.fun.damaged-", 0) == 0 &&
                          readFile(e.path()) == damaged);
    EXPECT_TRUE(keptIt);
  });
  if (status == 77) GTEST_SKIP() << "cannot drop root's rights here";
  EXPECT_EQ(status, 0);
}

// A second running copy of the game on the same folder loads the profile
// but never writes it, and says why.
TEST_F(SaveSystemFixture, ASecondCopyOfTheGameIsReadOnly) {
  Player saved;
  saved.money = 42;
  SaveSystem::SavePlayer(saved);
  const Bytes before = readFile(file());
  platform::WriterLock::release();  // the child must take it for itself
  // ready tells the parent that the child holds the lock; done keeps the child alive until the
  // parent closes its end.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  // The lock has to be held by another process, so the first copy is a forked child that loads,
  // reports and then blocks in read.
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    ::close(done[1]);          // so the read below ends when the test does
    SaveSystem::LoadPlayer();  // the first copy: takes the lock
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  ::close(done[0]);
  ::close(ready[1]);
  // However the test ends, the first copy goes with it.
  struct Reap {
    int fd;
    pid_t pid;
    // Closing the pipe ends the child's read, and waitpid makes sure the process and its lock are
    // gone before the test goes on. Setting pid to -1 turns the later call from the destructor
    // into a no-op.
    void now() {
      if (pid < 0) return;
      ::close(fd);
      int status = 0;
      ::waitpid(pid, &status, 0);
      pid = -1;
    }
    ~Reap() { now(); }
  } reap{done[1], first};
  char c = 0;
  // Blocks until the child has written its byte, which it does after its load, so the order of the
  // two copies is fixed.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);

  LogCapture log;
  const std::optional<PlayerData> d = SaveSystem::LoadPlayer();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->money, 42);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("read-only"), std::string::npos) << log.errors[0];
  EXPECT_TRUE(gameState().SaveSystem.readOnly);
  EXPECT_EQ(gameState().SaveSystem.problem, "another copy of Shapefall is running");
  saved.money = 43;
  // Neither the durable nor the fast save may touch the file, and refusing them adds no further
  // log line.
  SaveSystem::SavePlayer(saved);
  SaveSystem::SavePlayer(saved, platform::Durability::Fast);
  EXPECT_EQ(readFile(file()), before);
  EXPECT_EQ(log.errors.size(), 1u);

  // The first copy ends: at the next load this one writes, from the file
  // (not from what it did meanwhile), and says its own changes were lost.
  reap.now();
  const std::optional<PlayerData> again = SaveSystem::LoadPlayer();
  ASSERT_TRUE(again);
  // 42 is the value on disk; the 43 refused above must not reappear by itself.
  EXPECT_EQ(again->money, 42);
  EXPECT_FALSE(gameState().SaveSystem.readOnly);
  EXPECT_TRUE(gameState().SaveSystem.problem.empty()) << gameState().SaveSystem.problem;
  EXPECT_NE(gameState().SaveSystem.notice.find("was not kept"), std::string::npos)
      << gameState().SaveSystem.notice;
  SaveSystem::SavePlayer(saved);
  EXPECT_NE(readFile(file()), before);
}

TEST_F(SaveSystemFixture, ValuesFromTheFileAreClampedIntoTheirRanges) {
  Player edited;
  edited.fireRate = 400;
  edited.numberBalls = 2000000000;
  edited.leftFireBall = -3;
  edited.powerCost = -1000000;
  edited.rightFireBallCost = 0;
  edited.money = -5;
  edited.highscore = 99;
  // The save writes the values as they are; the limits are applied when the file is loaded.
  SaveSystem::SavePlayer(edited);
  LogCapture log;
  Player& p = pagePlayer();
  ASSERT_EQ(log.errors.size(), 1u);
  // The names come in the order of the profile's members; highscore 99 is in range and is not
  // listed.
  EXPECT_EQ(log.errors[0],
            "save file values out of range, clamped: fireRate, numberBalls, powerCost, "
            "leftFireBall, rightFireBallCost, money");
  EXPECT_EQ(p.fireRate, 18);
  EXPECT_EQ(p.numberBalls, 100);
  EXPECT_EQ(p.leftFireBall, 0);
  EXPECT_EQ(p.powerCost, 1);
  EXPECT_EQ(p.rightFireBallCost, 1);
  EXPECT_EQ(p.money, 0);
  EXPECT_EQ(p.highscore, 99);
  EXPECT_EQ(gameState().UpgradeMenu.firePowerCost, 1);
  EXPECT_EQ(gameState().UpgradeMenu.numberBallsLevel, 100);
}

TEST_F(SaveSystemFixture, AKilledSaveNeverLeavesADamagedFile) {
  // The first profile keeps the invariants below too: under load a child may
  // be killed before its first save lands.
  Player first;
  first.money = 8;
  first.highscore = 16;
  first.ballTheme = std::string(8, 'x');
  SaveSystem::SavePlayer(first);
  // The seed fixes the delays, but where in a save the kill falls still varies from run to run.
  std::mt19937 rng(12345);
  for (int round = 0; round < 25; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves as fast as it can, each one different; money and highscore
      // move together so a mixed file would show.
      Player p;
      // The loop has no end; the child leaves it only by being killed. A profile with i = 301 has
      // money 301, highscore 602 and a skin of one letter, so the file's length changes too.
      for (std::int32_t i = 1;; ++i) {
        p.money = i;
        p.highscore = 2 * i;
        p.ballTheme = std::string(static_cast<std::size_t>(i % 300), 'x');
        SaveSystem::SavePlayer(
            p, i % 7 == 0 ? platform::Durability::Durable : platform::Durability::Fast);
      }
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(200, 5000)(rng));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waited for before the file is read, so nothing is still writing to it; the status must show
    // death by signal, not an ordinary exit.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    // Read and decoded directly, because SaveSystem would move a damaged file aside and hide it.
    const PlayerDataCodec::Decoded d = PlayerDataCodec::decode(readFile(file()));
    ASSERT_TRUE(d.data) << "round " << round << ": " << d.error;
    EXPECT_EQ(d.data->highscore, 2 * d.data->money);
    EXPECT_EQ(d.data->ballTheme->size(), static_cast<std::size_t>(d.data->money % 300));
  }
}

// Through the game's own saves: the per-frame save goes through the thread,
// leaving the scene (its Player dying) writes the latest state before the
// next scene loads, and a failure comes back to be logged once and shown.
TEST(SaveSystemOffTheFrame, TheGamesSavesReachTheDiskBeforeTheNextLoad) {
  TempStorage storage;
  gameState().reset();
  // The writer is global, so the immediate one has to be put back at the end for the tests after
  // this.
  platform::FileWriter::install(std::make_unique<platform::ThreadedFileWriter>());
  {
    Player p;
    for (int frame = 1; frame <= 300; ++frame) {
      p.money = frame;
      SaveSystem::SavePlayer(p, platform::Durability::Fast);
    }
    // No Flush comes before this load, so loading itself has to account for saves still on their
    // way to the disk.
    const std::optional<PlayerData> d = SaveSystem::LoadPlayer();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->money, 300);
    p.money = 301;
    SaveSystem::SavePlayer(p, platform::Durability::Fast);
    SaveSystem::Flush();  // what a Player does when its scene ends
    // Looks at the file without SaveSystem, so it is Flush alone that must have finished the
    // write.
    EXPECT_EQ(PlayerDataCodec::decode(readFile(SaveSystem::path())).data->money, 301);

    std::filesystem::remove_all(storage.dir);
    { std::ofstream(storage.dir) << "a file where the folder was"; }
    LogCapture log;
    for (int frame = 0; frame < 30; ++frame) {
      // The value changes with the frame, so none of these saves can be skipped as unchanged, and
      // yet one line is logged.
      p.money = 400 + frame;
      SaveSystem::SavePlayer(p, platform::Durability::Fast);
    }
    // The failure happens on the writer's thread; flushing brings it back before the log is
    // counted.
    SaveSystem::Flush();
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FALSE(gameState().SaveSystem.problem.empty());
    std::filesystem::remove(storage.dir);
  }
  // The Player's block has closed by now, so anything its end writes still went through the
  // threaded writer.
  platform::FileWriter::install(std::make_unique<platform::ImmediateFileWriter>());
  gameState().reset();
}

}  // namespace
}  // namespace game
