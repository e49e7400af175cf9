#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/CommandLine.hpp"
#include "app/FrameDriver.hpp"
#include "app/FrameHost.hpp"
#include "app/GameSetup.hpp"
#include "app/RunSession.hpp"
#include "display/ReferenceCanvas.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "replay/ReplayCodec.hpp"
#include "state/GameState.hpp"
#include "support/TempStorage.hpp"

namespace {

// A screen without pixels: counts the drawn frames, and before each one
// lets the test act as the player (keys, the back action).
class CountingHost : public app::FrameHost {
 public:
  std::function<void(platform::Input&, long drawn)> player;
  long drawn = 0;

  bool poll(platform::Input& input) override {
    if (player) player(input, drawn);
    return true;
  }
  platform::Vec2 screenSize() const override { return game::ReferenceCanvas::kSize; }
  double frameSeconds() override { return 1.0 / 60.0; }
  void draw(const platform::Engine&) override { ++drawn; }
  void present() override {}
};

// Runs a driver on host until it stops or stop() says so.
struct DriverRun {
  app::CommandLine options;
  platform::Engine engine;
  std::unique_ptr<app::RunSession> session;
  std::ostringstream out, err;
  std::optional<app::FrameDriver> driver;

  DriverRun(app::CommandLine o, CountingHost& host) : options(std::move(o)) {
    game::gameState().reset();
    EXPECT_TRUE(app::GameSetup::prepare(options, engine, &session));
    driver.emplace(options, engine, *session, &host, out, err);
    EXPECT_TRUE(driver->start()) << err.str();
  }
  ~DriverRun() {
    driver.reset();
    game::gameState().reset();
  }
  void until(const std::function<bool()>& stop, long maxDrawn) {
    for (long i = 0; i < maxDrawn && !stop() && driver->step(); ++i) {
    }
  }
};

}  // namespace

// A replay's viewer sets its own pace: 3x plays three recorded frames a
// drawn frame all through, a recorded pause (time scale 0, where the game's
// own fast-forward stands at 1x) included; and the live game comes back at
// the start menu afterwards.
TEST(FrameDriver, AReplayViewerSkipsThroughARecordedPauseAtItsOwnSpeed) {
  testing_support::TempStorage storage;
  app::CommandLine options;
  options.scene = game::menus::kGame;
  options.seed = 3;
  options.frames = 700;
  options.ads = "none";
  std::string bytes;
  {
    CountingHost host;
    host.player = [](platform::Input& input, long drawn) {
      if (drawn == 60) input.back();  // pause, and stay paused
    };
    DriverRun live(options, host);
    live.until([] { return false; }, 1000);
    ASSERT_EQ(live.driver->gameFrames(), 700);
    ASSERT_EQ(live.engine.time().timeScale(), 0.0f) << "the run was not paused";
    bytes = *live.session->lastRunBytes();
  }
  const std::string file = (storage.dir / "paused.sfr").string();
  std::string error;
  ASSERT_TRUE(replay::ReplayCodec::writeBytes(bytes, file, error)) << error;

  app::CommandLine watch;
  watch.replay = file;
  watch.ads = "none";
  CountingHost host;
  host.player = [](platform::Input& input, long drawn) {
    if (drawn == 1 || drawn == 3) input.keys().down(platform::Keys::kFastForward);
    if (drawn == 2 || drawn == 4) input.keys().up(platform::Keys::kFastForward);
  };
  DriverRun played(watch, host);
  played.until([&] { return !played.session->playing(); }, 2000);
  EXPECT_EQ(played.driver->viewerSpeed(), 3);
  EXPECT_FALSE(played.session->playing());
  EXPECT_EQ(played.engine.scenes().activeScene(), game::menus::kStartMenu);
  // About 700 / 3 drawn frames, plus the two at 1x and 2x and the end's hold.
  EXPECT_LT(host.drawn, 240 + app::FrameDriver::kHoldReplayEnd) << host.drawn;
  EXPECT_GT(host.drawn, 700 / 3);
}

// --frames counts game frames at every speed: a seeded run of N frames at
// 1x, 2x and 3x plays the same N game frames in N, N/2 and N/3 draws, and
// ends in the same record.
TEST(FrameDriver, FramesCountsGameFramesAtEachSpeed) {
  testing_support::TempStorage storage;
  constexpr long kFrames = 600;
  std::optional<std::int32_t> score;
  for (const int speed : {1, 2, 3}) {
    CountingHost host;
    app::CommandLine options;
    options.mode = app::CommandLine::Mode::Window;
    options.scene = game::menus::kGame;
    options.seed = 7;
    options.frames = kFrames;
    options.autoplay = true;
    options.ads = "none";
    options.speed = speed;
    DriverRun run(options, host);
    run.until([] { return false; }, 10 * kFrames);
    EXPECT_EQ(run.driver->gameFrames(), kFrames) << speed << "x";
    EXPECT_EQ(host.drawn, kFrames / speed) << speed << "x";
    const std::int32_t now = game::gameState().GameManager.score;
    if (!score) score = now;
    EXPECT_EQ(now, *score) << speed << "x";
    EXPECT_GT(now, 0) << "the run scored";
  }
}
