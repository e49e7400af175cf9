#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/FrameDriver.hpp"
#include "app/FrameHost.hpp"
#include "app/GameSetup.hpp"
#include "app/RunSession.hpp"
#include "display/ReferenceCanvas.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "scenes/GameHud.hpp"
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

namespace {

// A host of a given screen that records, at each draw, every camera's
// viewport (in scene order).
class ViewportHost : public CountingHost {
 public:
  platform::Vec2 screen = game::ReferenceCanvas::kSize;
  std::vector<platform::ViewRect> lastViewports;

  platform::Vec2 screenSize() const override { return screen; }
  void draw(const platform::Engine& e) override {
    CountingHost::draw(e);
    lastViewports.clear();
    const_cast<platform::Engine&>(e).forEachObject([&](platform::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      if (auto* c = o.getComponent<platform::Camera>()) lastViewports.push_back(c->rect);
    });
  }
};

std::string recordRun(long frames) {
  app::CommandLine options;
  options.scene = game::menus::kGame;
  options.seed = 3;
  options.frames = frames;
  options.ads = "none";
  CountingHost host;
  DriverRun live(options, host);
  live.until([] { return false; }, frames + 10);
  return *live.session->lastRunBytes();
}

// A tap, down in one drawn frame and up in the next, at a canvas point of a
// host whose screen is the reference canvas.
void tapAt(platform::Input& input, long drawn, long when, platform::Vec2 at) {
  if (drawn == when) input.fingerDown(0, at);
  if (drawn == when + 1) input.fingerUp(0, at);
}

}  // namespace

// A replay recorded at the reference size and watched on a phone's screen
// is drawn letterboxed exactly as live play there is drawn: the cameras'
// viewports are those of a live frame at the phone's size.
TEST(FrameDriver, AReplayIsDrawnIntoTheViewersScreenAsLivePlayWouldBe) {
  testing_support::TempStorage storage;
  const std::string file = (storage.dir / "run.sfr").string();
  std::string error;
  ASSERT_TRUE(replay::ReplayCodec::writeBytes(recordRun(120), file, error)) << error;
  const platform::Vec2 phone{1170.0f, 2532.0f};

  app::CommandLine live;
  live.scene = game::menus::kGame;
  live.seed = 3;
  live.ads = "none";
  ViewportHost liveHost;
  liveHost.screen = phone;
  DriverRun played(live, liveHost);
  played.until([&] { return liveHost.drawn >= 5; }, 10);
  const std::vector<platform::ViewRect> expected = liveHost.lastViewports;
  ASSERT_FALSE(expected.empty());

  app::CommandLine watch;
  watch.replay = file;
  watch.ads = "none";
  ViewportHost host;
  host.screen = phone;
  DriverRun watched(watch, host);
  watched.until([&] { return host.drawn >= 5; }, 10);
  ASSERT_TRUE(watched.session->playing());
  EXPECT_EQ(host.lastViewports, expected);
}

// The viewer's controls answer a touch: PAUSE stops the replay's frames
// (PLAY goes on), CLOSE ends it and returns to the page it came from: the
// start menu for a replay file, the board for a run watched from the board.
TEST(FrameDriver, AReplayCanBePausedAndClosedByTouchAndReturnsToItsPage) {
  testing_support::TempStorage storage;
  const std::string bytes = recordRun(900);
  const std::string file = (storage.dir / "run.sfr").string();
  std::string error;
  ASSERT_TRUE(replay::ReplayCodec::writeBytes(bytes, file, error)) << error;
  const platform::Vec2 pause = scenes::GameHud::kReplayPause.center;
  const platform::Vec2 close = scenes::GameHud::kReplayClose.center;
  {
    app::CommandLine watch;
    watch.replay = file;
    watch.ads = "none";
    CountingHost host;
    host.player = [&](platform::Input& input, long drawn) {
      tapAt(input, drawn, 10, pause);
      tapAt(input, drawn, 40, pause);
      tapAt(input, drawn, 60, close);
    };
    DriverRun run(watch, host);
    long at20 = 0, at35 = 0, at50 = 0;
    run.until([&] { return host.drawn >= 20; }, 100);
    at20 = run.session->playedFrames();
    run.until([&] { return host.drawn >= 35; }, 100);
    at35 = run.session->playedFrames();
    EXPECT_EQ(at35, at20) << "paused, yet the replay went on";
    run.until([&] { return host.drawn >= 50; }, 100);
    at50 = run.session->playedFrames();
    EXPECT_GT(at50, at35) << "PLAY did not go on";
    run.until([&] { return !run.session->playing(); }, 100);
    EXPECT_FALSE(run.session->playing());
    EXPECT_LT(host.drawn, 70);
    EXPECT_EQ(run.engine.scenes().activeScene(), game::menus::kStartMenu);
  }
  app::CommandLine board;
  board.scene = game::menus::kBoard;
  board.ads = "none";
  CountingHost host;
  long startedAt = -1;
  host.player = [&](platform::Input& input, long drawn) {
    if (startedAt >= 0) tapAt(input, drawn, startedAt + 5, close);
  };
  DriverRun run(board, host);
  run.until([&] { return host.drawn >= 3; }, 10);
  std::optional<replay::Replay> played = replay::ReplayCodec::decode(bytes, error);
  ASSERT_TRUE(played) << error;
  ASSERT_TRUE(run.session->startPlayback(std::move(*played), error)) << error;
  startedAt = host.drawn;
  run.until([&] { return host.drawn > startedAt + 2 && !run.session->playing(); }, 100);
  EXPECT_FALSE(run.session->playing());
  EXPECT_EQ(run.engine.scenes().activeScene(), game::menus::kBoard);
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
