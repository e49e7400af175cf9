#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/AutoplayBot.hpp"
#include "app/CommandLine.hpp"
#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/RunSession.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/storage/FileWriter.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/SaveSystem.hpp"
#include "profile/SettingsFile.hpp"
#include "replay/ReplayCodec.hpp"
#include "scenes/RunPanels.hpp"
#include "state/GameState.hpp"
#include "state/Settings.hpp"
#include "state/StatePrinter.hpp"
#include "support/TempStorage.hpp"

namespace {

struct Result {
  int code = -1;
  std::string out;
};

// Runs the headless front end on a command line, from a fresh record.
Result runHeadless(std::vector<std::string> args) {
  args.insert(args.begin(), "shapefall");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::string error;
  auto options = app::CommandLine::parse(static_cast<int>(argv.size()), argv.data(), error);
  EXPECT_TRUE(options) << error;
  if (!options) return {};
  game::gameState().reset();
  std::ostringstream out;
  Result r;
  r.code = app::HeadlessRunner(*options).run(out);
  platform::FileWriter::current().drain();  // as the process does on its way out
  r.out = out.str();
  game::gameState().reset();
  return r;
}

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every frame of a replay, decoded (for a test's look at a few frames).
std::vector<replay::ReplayFrame> framesOf(const replay::Replay& r) {
  std::vector<replay::ReplayFrame> out;
  replay::ReplayCodec::FrameDecoder frames(r);
  replay::ReplayFrame f;
  while (frames.next(f)) out.push_back(f);
  EXPECT_FALSE(frames.damaged());
  return out;
}

std::string printed() {
  std::ostringstream out;
  game::StatePrinter::print(game::gameState(), out);
  return out.str();
}

}  // namespace

// A seeded bot run long enough to reach the revive panel (given up with a
// tap) and the game over, recorded, then played back in a new engine: the
// same summary line and the same record, while the player's save is left as
// the recording run left it.
TEST(Replay, SeededBotRunPlaysBackToTheSameRecord) {
  testing_support::TempStorage storage;
  const std::string data = (storage.dir / "player").string();
  const std::string file = (storage.dir / "run.sfr").string();
  const Result live =
      runHeadless({"--headless", "--frames", "30000", "--scene", "1", "--seed", "3", "--autoplay",
                   "--print-state", "--data-dir", data, "--record", file});
  ASSERT_EQ(live.code, 0);
  ASSERT_NE(live.out.find("ended=yes"), std::string::npos) << live.out;
  const std::string save = bytesOf(std::filesystem::path(data) / "save33.fun");

  const Result played = runHeadless({"--headless", "--replay", file, "--print-state"});
  ASSERT_EQ(played.code, 0);
  EXPECT_EQ(played.out, live.out);
  EXPECT_EQ(bytesOf(std::filesystem::path(data) / "save33.fun"), save);
}

// Fast-forward runs whole frames, several per drawn frame: the run, its
// record and its replay are those of 1x.
TEST(Replay, FastForwardGivesTheSameRecordAsOneX) {
  testing_support::TempStorage storage;
  std::vector<std::string> outs, replays;
  for (const char* speed : {"1", "2", "3"}) {
    const std::string dir = (storage.dir / speed).string();
    const std::string file = dir + ".sfr";
    const Result r =
        runHeadless({"--headless", "--frames", "4000", "--scene", "1", "--seed", "8", "--autoplay",
                     "--print-state", "--data-dir", dir, "--speed", speed, "--record", file});
    ASSERT_EQ(r.code, 0);
    outs.push_back(r.out);
    replays.push_back(bytesOf(file));
  }
  EXPECT_EQ(outs[1], outs[0]);
  EXPECT_EQ(outs[2], outs[0]);
  EXPECT_EQ(replays[1], replays[0]);
  EXPECT_EQ(replays[2], replays[0]);
}

// The second run of a session starts from what the first left behind (the
// clocks, the record, the physics world); its replay, played in a new engine,
// must still reach the same record.
TEST(Replay, LaterRunOfASessionPlaysBackInANewEngine) {
  testing_support::TempStorage storage;
  game::gameState().reset();
  std::optional<replay::Replay> second;
  std::string expected;
  {
    app::CommandLine options;
    options.seed = 21;
    platform::Engine engine;
    std::unique_ptr<app::RunSession> session;
    ASSERT_TRUE(app::GameSetup::prepare(options, engine, &session));
    engine.loadSceneNow(game::menus::kGame);
    app::AutoplayBot bot(engine);
    auto frame = [&] {
      bot.beforeFrame();
      float dt = 1.0f / 60.0f;
      session->beforeFrame(dt);
      engine.frame(dt);
      session->afterFrame(dt);
      bot.afterFrame();
    };
    for (int f = 0; f < 1500; ++f) frame();
    engine.scenes().load(game::menus::kGame);  // a new run from the middle of one
    for (int f = 0; f < 2500; ++f) frame();
    ASSERT_EQ(session->runs(), 2);
    second = session->lastRun();
    ASSERT_TRUE(second);
    expected = printed();
    engine.unloadScene();
  }
  // The frame at whose end the new run was built belongs to neither run.
  ASSERT_EQ(second->frameCount, 2499u);
  ASSERT_NE(second->seed, 21u);
  std::string error;
  second = replay::ReplayCodec::decode(replay::ReplayCodec::encode(*second), error);
  ASSERT_TRUE(second) << error;

  game::gameState().reset();
  app::CommandLine options;
  platform::Engine engine;
  std::unique_ptr<app::RunSession> session;
  ASSERT_TRUE(app::GameSetup::prepare(options, engine, &session));
  ASSERT_TRUE(session->startPlayback(std::move(*second), error)) << error;
  float dt = 0.0f;
  while (session->beforeFrame(dt)) {
    engine.frame(dt);
    session->afterFrame(dt);
  }
  EXPECT_EQ(printed(), expected);
  session->stopPlayback();
  engine.unloadScene();
  game::gameState().reset();
}

// Each field of a frame is kept when it alone changes from the frame before:
// a field the encoder forgot to compare would come back as the old value.
TEST(ReplayCodec, EachFieldOfAFrameIsKeptWhenItAloneChanges) {
  using Edit = void (*)(replay::ReplayFrame&);
  const std::vector<std::pair<const char*, Edit>> edits = {
      {"frame time", [](replay::ReplayFrame& f) { f.dt = 0.031f; }},
      {"pointer x", [](replay::ReplayFrame& f) { f.input.pointer.x = 12.5f; }},
      {"pointer y", [](replay::ReplayFrame& f) { f.input.pointer.y = 900.25f; }},
      {"a touch",
       [](replay::ReplayFrame& f) {
         f.input.touches = {{7, platform::TouchPhase::Stationary, {33.0f, 811.5f}}};
       }},
      {"press began", [](replay::ReplayFrame& f) { f.input.primaryBegan = true; }},
      {"press down", [](replay::ReplayFrame& f) { f.input.primaryDown = true; }},
      {"press released", [](replay::ReplayFrame& f) { f.input.primaryReleased = true; }},
      {"back", [](replay::ReplayFrame& f) { f.input.back = true; }},
      {"keys held", [](replay::ReplayFrame& f) { f.input.keys.held = 0b100; }},
      {"keys pressed", [](replay::ReplayFrame& f) { f.input.keys.pressed = 0b10; }},
      {"aim axis", [](replay::ReplayFrame& f) { f.input.keys.aimAxis = 0.5f; }},
      {"reward",
       [](replay::ReplayFrame& f) {
         f.reward = platform::AdReward{"coins", 2.5};
       }},
      {"screen width", [](replay::ReplayFrame& f) { f.screen.x = 720.0f; }},
      {"screen height", [](replay::ReplayFrame& f) { f.screen.y = 1280.0f; }},
  };
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    replay::Replay r;
    r.state = replay::ReplayCodec::encodeState(game::GameState{});
    replay::ReplayFrame plain;
    plain.dt = 1.0f / 60.0f;
    plain.input.pointer = {270.0f, 480.0f};
    replay::ReplayFrame changed = plain;
    edit(changed);
    replay::ReplayCodec::FrameEncoder frames;
    frames.add(plain);
    frames.add(changed);
    frames.finishInto(r);
    std::string error;
    auto back = replay::ReplayCodec::decode(replay::ReplayCodec::encode(r), error);
    ASSERT_TRUE(back) << error;
    const std::vector<replay::ReplayFrame> decoded = framesOf(*back);
    ASSERT_EQ(decoded.size(), 2u);
    const replay::ReplayFrame& g = decoded[1];
    EXPECT_EQ(g.dt, changed.dt);
    EXPECT_EQ(g.screen.x, changed.screen.x);
    EXPECT_EQ(g.screen.y, changed.screen.y);
    EXPECT_EQ(g.input.pointer.x, changed.input.pointer.x);
    EXPECT_EQ(g.input.pointer.y, changed.input.pointer.y);
    ASSERT_EQ(g.input.touches.size(), changed.input.touches.size());
    for (std::size_t i = 0; i < g.input.touches.size(); ++i) {
      EXPECT_EQ(g.input.touches[i].fingerId, changed.input.touches[i].fingerId);
      EXPECT_EQ(g.input.touches[i].phase, changed.input.touches[i].phase);
      EXPECT_EQ(g.input.touches[i].position.x, changed.input.touches[i].position.x);
      EXPECT_EQ(g.input.touches[i].position.y, changed.input.touches[i].position.y);
    }
    EXPECT_EQ(g.input.primaryBegan, changed.input.primaryBegan);
    EXPECT_EQ(g.input.primaryDown, changed.input.primaryDown);
    EXPECT_EQ(g.input.primaryReleased, changed.input.primaryReleased);
    EXPECT_EQ(g.input.back, changed.input.back);
    EXPECT_EQ(g.input.keys, changed.input.keys);
    ASSERT_EQ(g.reward.has_value(), changed.reward.has_value());
    if (g.reward) {
      EXPECT_EQ(g.reward->type, changed.reward->type);
      EXPECT_EQ(g.reward->amount, changed.reward->amount);
    }
  }
}

// A frame of every kind survives the file; a damaged file is refused with one
// line that says what is wrong.
TEST(ReplayCodec, KeepsEveryFrameAndRefusesDamagedFiles) {
  replay::Replay r;
  r.seed = 0x1234567890abcdefull;
  r.time = {1.0f, 12.5, 13.25, 0.0125, 777};
  r.state = replay::ReplayCodec::encodeState(game::GameState{});
  r.save = std::string("\0\1save", 6);
  replay::ReplayFrame f;
  f.dt = 1.0f / 60.0f;
  f.input.pointer = {270.0f, 480.0f};
  replay::ReplayCodec::FrameEncoder frames;
  for (int i = 0; i < 5; ++i) frames.add(f);  // a run of empty frames
  f.input.touches = {{0, platform::TouchPhase::Began, {100.5f, 200.25f}},
                     {3, platform::TouchPhase::Moved, {-4.0f, 9000.0f}}};
  f.input.primaryBegan = f.input.primaryDown = true;
  f.input.keys = {0b101, 0b001, -0.75f};
  f.reward = platform::AdReward{"demo reward", 1.0};
  f.dt = 0.0173f;
  f.screen = {1080.0f, 1920.0f};
  frames.add(f);
  f.input.touches.clear();
  f.reward.reset();
  f.input.primaryBegan = false;
  frames.add(f);
  frames.finishInto(r);

  const std::string bytes = replay::ReplayCodec::encode(r);
  std::string error;
  auto back = replay::ReplayCodec::decode(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(replay::ReplayCodec::encode(*back), bytes);
  const std::vector<replay::ReplayFrame> decoded = framesOf(*back);
  ASSERT_EQ(decoded.size(), 7u);
  const replay::ReplayFrame& g = decoded[5];
  EXPECT_EQ(g.dt, 0.0173f);
  EXPECT_EQ(g.screen.x, 1080.0f);
  ASSERT_EQ(g.input.touches.size(), 2u);
  EXPECT_EQ(g.input.touches[1].fingerId, 3);
  EXPECT_EQ(g.input.touches[1].position.y, 9000.0f);
  EXPECT_TRUE(g.input.primaryBegan && g.input.primaryDown && !g.input.back);
  EXPECT_EQ(g.input.keys, f.input.keys);
  ASSERT_TRUE(g.reward);
  EXPECT_EQ(g.reward->type, "demo reward");
  EXPECT_FALSE(decoded[6].reward);
  EXPECT_TRUE(decoded[6].input.touches.empty());
  EXPECT_EQ(back->time.frameCount, 777);
  EXPECT_EQ(*back->save, *r.save);
  EXPECT_FALSE(back->settings);

  std::string flipped = bytes;
  flipped[bytes.size() / 2] ^= 0x10;
  std::string version = bytes;
  version[4] = 9;
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"", "not a replay file"}, {"PNG\x89 and more", "not a replay file"},
      {version, "version 9"},    {bytes.substr(0, bytes.size() - 3), "damaged"},
      {flipped, "damaged"},
  };
  for (const auto& [file, why] : damaged) {
    error.clear();
    EXPECT_FALSE(replay::ReplayCodec::decode(file, error));
    EXPECT_NE(error.find(why), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// The window's "Watch replay": a run played to its game over, then watched
// in the same engine from the panel's button, ends on the same record; when
// the watching stops, the live record, the storage folder and the player's
// save are as the run left them.
TEST(Replay, WatchingTheRunJustPlayedEndsOnItsRecordAndPutsTheLiveGameBack) {
  testing_support::TempStorage storage;
  game::gameState().reset();
  app::CommandLine options;
  options.seed = 3;
  platform::Engine engine;
  std::unique_ptr<app::RunSession> session;
  ASSERT_TRUE(app::GameSetup::prepare(options, engine, &session));
  bool asked = false;
  session->onRunBuilt = [&asked](platform::Engine& e) {
    scenes::RunPanels::addWatchReplay(e, [&asked] { asked = true; });
  };
  engine.loadSceneNow(game::menus::kGame);
  {
    app::AutoplayBot bot(engine);
    for (int f = 0; f < 30000 && !bot.ended(); ++f) {
      bot.beforeFrame();
      float dt = 1.0f / 60.0f;
      session->beforeFrame(dt);
      engine.frame(dt);
      session->afterFrame(dt);
      bot.afterFrame();
    }
    ASSERT_TRUE(bot.ended());
  }
  const std::string atGameOver = printed();
  const std::filesystem::path save = game::SaveSystem::path();
  platform::FileWriter::current().drain();  // saves land off the frame
  const std::string saveBytes = bytesOf(save);
  engine.find("gameOverCanvas/gameOverPanel/watchReplayButton")
      ->getComponent<platform::Button>()
      ->click();
  ASSERT_TRUE(asked);

  std::string error;
  ASSERT_TRUE(session->lastRun());
  ASSERT_TRUE(session->startPlayback(*session->lastRun(), error)) << error;
  EXPECT_NE(platform::Storage::directory(), storage.dir);
  float dt = 0.0f;
  while (session->beforeFrame(dt)) {
    engine.frame(dt);
    session->afterFrame(dt);
  }
  EXPECT_EQ(printed(), atGameOver);
  session->stopPlayback();
  EXPECT_EQ(platform::Storage::directory(), storage.dir);
  // The scene itself is gone (the window goes on to the start menu), and
  // with it the coin sound the record pointed at.
  auto withoutSound = [](std::string s) {
    const auto at = s.find("Target.audioSource=");
    return s.erase(at, s.find('\n', at) - at);
  };
  EXPECT_EQ(withoutSound(printed()), withoutSound(atGameOver));
  EXPECT_EQ(bytesOf(save), saveBytes);
  game::gameState().reset();
}

namespace {

// The game scene loaded afresh and n frames of it played and recorded, as a
// front end plays them.
void playGameFrames(platform::Engine& engine, app::RunSession& session, int n) {
  engine.loadSceneNow(game::menus::kGame);
  for (int f = 0; f < n; ++f) {
    float dt = 1.0f / 60.0f;
    session.beforeFrame(dt);
    engine.frame(dt);
    session.afterFrame(dt);
  }
}

}  // namespace

// A replay plays by the settings it was recorded with, not the viewer's (the
// left-handed layout moves the buttons its taps meet); the viewer's come back
// when it stops.
TEST(Replay, PlaysByItsOwnSettingsAndGivesThePlayersBack) {
  testing_support::TempStorage storage;
  game::gameState().reset();
  app::CommandLine options;
  options.seed = 3;
  platform::Engine engine;
  std::unique_ptr<app::RunSession> session;
  ASSERT_TRUE(app::GameSetup::prepare(options, engine, &session));
  playGameFrames(engine, *session, 10);
  replay::Replay run = *session->lastRun();
  run.settings = "leftHanded=1\n";
  auto pauseX = [&engine] {
    return engine.find("Canvas/Game/pauseButton")->getComponent<platform::Widget>()->center.x;
  };
  ASSERT_GT(pauseX(), 270.0f);
  std::string error;
  ASSERT_TRUE(session->startPlayback(run, error)) << error;
  EXPECT_TRUE(game::SaveSystem::settings().leftHanded);
  EXPECT_LT(pauseX(), 270.0f);
  session->stopPlayback();
  EXPECT_FALSE(game::SaveSystem::settings().leftHanded);
  game::gameState().reset();
}

// A run is recorded with the settings it was played by, whatever the file
// says later: every setting but the player's own server, which stays home.
// Played back after the player changed them, it plays by its own, and gives
// the player's back when it ends.
TEST(Replay, KeepsTheSettingsItWasRecordedWith) {
  testing_support::TempStorage storage;
  game::gameState().reset();
  game::Settings& live = game::SaveSystem::settings();
  live.leftHanded = true;
  live.reduceMotion = true;
  live.aimGuide = false;
  live.soundVolume = 0.25f;
  live.server = "http://127.0.0.1:9";
  game::SaveSystem::SaveSettings();
  app::CommandLine options;
  options.seed = 4;
  platform::Engine engine;
  std::unique_ptr<app::RunSession> session;
  ASSERT_TRUE(app::GameSetup::prepare(options, engine, &session));
  playGameFrames(engine, *session, 10);
  const replay::Replay run = *session->lastRun();
  ASSERT_TRUE(run.settings);
  game::Settings recorded = live;
  recorded.server.clear();
  EXPECT_EQ(*run.settings, game::SettingsFile::encode(recorded));
  EXPECT_EQ(run.settings->find("127.0.0.1"), std::string::npos) << *run.settings;

  // The player changes them all back; the replay still plays by its own.
  live = game::Settings{};
  live.server = "http://127.0.0.1:9";
  game::SaveSystem::SaveSettings();
  platform::FileWriter::current().drain();
  const game::Settings mine = live;
  std::string error;
  ASSERT_TRUE(session->startPlayback(run, error)) << error;
  EXPECT_TRUE(game::SaveSystem::settings().leftHanded);
  EXPECT_TRUE(game::SaveSystem::settings().reduceMotion);
  EXPECT_FALSE(game::SaveSystem::settings().aimGuide);
  EXPECT_FLOAT_EQ(game::SaveSystem::settings().soundVolume, 0.25f);
  session->stopPlayback();
  EXPECT_EQ(game::SaveSystem::settings(), mine);
  session.reset();
  game::gameState().reset();
}

// The save file has one reader: a FIFO (or anything else that is not a
// profile) in its place is the save system's to refuse and put aside; the
// run recorder takes the bytes the save system loaded, so it neither waits
// on the FIFO nor records what the game did not load.
TEST(Replay, RecorderTakesTheSaveTheGameLoadedNotTheFile) {
  testing_support::TempStorage storage;
  const std::filesystem::path data = storage.dir / "player";
  std::filesystem::create_directories(data);
  ASSERT_EQ(mkfifo((data / "save33.fun").c_str(), 0600), 0);
  const std::string file = (storage.dir / "run.sfr").string();
  const std::string command = "timeout 20 " + std::string(SHAPEFALL_BINARY) +
                              " --headless --frames 30 --scene 1 --ads none --data-dir '" +
                              data.string() + "' --record '" + file + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::string error;
  const std::optional<replay::Replay> run = replay::ReplayCodec::read(file, error);
  ASSERT_TRUE(run) << error;
  EXPECT_FALSE(run->save);

  // The FIFO was put aside and the run saved a profile: the next run loads
  // it, and records it byte for byte.
  const std::string save = bytesOf(data / "save33.fun");
  ASSERT_FALSE(save.empty());
  const Result live = runHeadless({"--headless", "--frames", "30", "--scene", "1", "--data-dir",
                                   data.string(), "--record", file});
  ASSERT_EQ(live.code, 0);
  const std::optional<replay::Replay> again = replay::ReplayCodec::read(file, error);
  ASSERT_TRUE(again && again->save) << error;
  EXPECT_EQ(*again->save, save);
}
