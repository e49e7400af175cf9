#include <gtest/gtest.h>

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
#include "daily/DailyChallenge.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/storage/FileWriter.hpp"
#include "platform/storage/Storage.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "profile/SaveSystem.hpp"
#include "replay/ReplayCodec.hpp"
#include "run/DailyStart.hpp"
#include "state/GameState.hpp"
#include "support/TempStorage.hpp"

namespace {

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A player who owns far more than the loadout, with a look of their own.
game::PlayerData richPlayer() {
  game::Player p;
  p.numberBalls = 60;
  p.power = 40;
  p.money = 123456;
  p.highscore = 99999;
  p.ballTheme = "redBall";
  return game::PlayerData(p);
}

// Drives the engine as the headless front end does, with the bot.
struct Driver {
  platform::Engine engine;
  std::unique_ptr<app::RunSession> session;
  explicit Driver(std::uint64_t seed) {
    app::CommandLine options;
    options.seed = seed;
    options.ads = "none";
    EXPECT_TRUE(app::GameSetup::prepare(options, engine, &session));
  }
  void step(int frames) {
    for (int f = 0; f < frames; ++f) {
      float dt = 1.0f / 60.0f;
      session->beforeFrame(dt);
      engine.frame(dt);
      session->afterFrame(dt);
    }
  }
  // Frames until the bot sees the run's end (or the cap).
  bool playToEnd(int cap) {
    app::AutoplayBot bot(engine);
    for (int f = 0; f < cap && !bot.ended(); ++f) {
      bot.beforeFrame();
      float dt = 1.0f / 60.0f;
      session->beforeFrame(dt);
      engine.frame(dt);
      session->afterFrame(dt);
      bot.afterFrame();
    }
    return bot.ended();
  }
};

// A daily run starts from the day's seed, clocks, record and loadout,
// whatever the player owns, keeps the player's look, never touches the
// player's save, and a RETRY starts from the day's start again; leaving for
// the menu gives the player's own storage and profile back.
TEST(DailyRun, StartsFromTheDaysDefinitionAndLeavesThePlayersSaveAlone) {
  testing_support::TempStorage storage;
  game::gameState().reset();
  writeBytes(game::SaveSystem::path(), game::PlayerDataCodec::encode(richPlayer()));
  const std::string playerSave = bytesOf(game::SaveSystem::path());
  const game::DailyChallenge day = *game::DailyChallenge::fromDate(2026, 12, 25);
  Driver d(77);
  d.engine.loadSceneNow(game::menus::kStartMenu);  // the menu mirrors the profile's look
  ASSERT_EQ(game::gameState().SceneTransition.currBall, "redBall");
  d.step(3);

  std::vector<replay::Replay> runs;
  std::string error;
  ASSERT_TRUE(d.session->startDaily(day, error)) << error;
  EXPECT_NE(platform::Storage::directory(), storage.dir);
  ASSERT_TRUE(d.playToEnd(20000));
  ASSERT_TRUE(d.session->lastRun());
  runs.push_back(*d.session->lastRun());
  d.engine.scenes().load(game::menus::kGame);  // RETRY
  d.step(30);
  ASSERT_TRUE(d.session->lastRun());
  runs.push_back(*d.session->lastRun());
  EXPECT_EQ(runs.back().frameCount, 29u);

  for (const replay::Replay& r : runs) {
    EXPECT_EQ(r.seed, day.seed());
    EXPECT_EQ(r.time.clock, 0.0);
    EXPECT_EQ(r.time.frameCount, 0);
    game::GameState record;
    ASSERT_TRUE(replay::ReplayCodec::decodeState(r.state, record));
    EXPECT_EQ(game::DailyStart::differsFromStart(record), std::nullopt);
    EXPECT_EQ(record.SceneTransition.currBall, "redBall");
    ASSERT_TRUE(r.save);
    const auto profile = game::PlayerDataCodec::decode(
        std::span(reinterpret_cast<const std::uint8_t*>(r.save->data()), r.save->size()));
    ASSERT_TRUE(profile.data) << profile.error;
    EXPECT_EQ(game::DailyStart::differsFromStart(*profile.data), std::nullopt);
    EXPECT_EQ(profile.data->ballTheme, "redBall");
  }
  d.engine.scenes().load(game::menus::kStartMenu);
  d.step(1);
  EXPECT_FALSE(d.session->daily());
  EXPECT_EQ(platform::Storage::directory(), storage.dir);
  EXPECT_EQ(game::gameState().SceneTransition.money, 123456);
  EXPECT_EQ(game::gameState().UpgradeMenu.numberBallsLevel, 60);
  platform::FileWriter::current().drain();
  EXPECT_EQ(bytesOf(game::SaveSystem::path()), playerSave);
  d.engine.unloadScene();
  game::gameState().reset();
}

}  // namespace
