// A replay's reward counts only as the game offered it: while a video of the
// run is open or just closed (until its revive panel closes), with that
// video's type and amount. Anything else makes the replay one the game could
// not have played, refused at its frame in every replay (the viewer, the
// command line, a board). Built for the desktop and, under node, the browser
// build (scripts/web-test.sh).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AutoplayBot.hpp"
#include "app/CommandLine.hpp"
#include "app/GameSetup.hpp"
#include "app/RunSession.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/ads/DemoAdsSettings.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "replay/ReplayCodec.hpp"
#include "state/GameState.hpp"
#include "support/TempStorage.hpp"

namespace {

using replay::Replay;
using replay::ReplayFrame;

constexpr float kDt = 1.0f / 60.0f;
const platform::AdReward kOffered = platform::DemoAdsSettings{}.reward;

// A run with the demo video: the bot plays to the revive panel, the player
// presses REVIVE, the video plays to its end, and the run goes on a second.
// The frames of the press, the video's opening and its end are noted; any
// reward the client sent is left out, so each case puts its own in.
struct VideoRun {
  Replay replay;
  std::vector<ReplayFrame> frames;
  std::uint64_t press = 0;   // the frame (0 first) whose input pressed REVIVE
  std::uint64_t opened = 0;  // the first frame with the video up
  std::uint64_t closed = 0;  // the first frame after it
  // The rewards as recorded (frame, reward), before they were left out.
  std::vector<std::pair<std::uint64_t, platform::AdReward>> recorded;
};

bool panelUp(platform::Engine& e) {
  const platform::GameObject* p = e.find("reviveCanvas/revivePanel");
  return p && p->activeInHierarchy();
}

VideoRun recordVideoRun() {
  testing_support::TempStorage storage;
  game::gameState().reset();
  app::CommandLine options;
  options.seed = 3;
  options.ads = "demo";
  platform::Engine engine;
  std::unique_ptr<app::RunSession> session;
  EXPECT_TRUE(app::GameSetup::prepare(options, engine, &session));
  engine.loadSceneNow(game::menus::kGame);
  VideoRun run;
  std::uint64_t frame = 0;
  auto step = [&] {
    float dt = kDt;
    session->beforeFrame(dt);
    engine.frame(dt);
    session->afterFrame(dt);
    ++frame;
  };
  {
    app::AutoplayBot bot(engine);
    while (frame < 40000 && !panelUp(engine)) {
      bot.beforeFrame();
      step();
      bot.afterFrame();
    }
  }
  EXPECT_TRUE(panelUp(engine));
  const platform::Vec2 button = engine.canvas().canvasToWindow({270.0f, 480.0f});
  engine.input().fingerDown(0, button);
  step();
  engine.input().fingerUp(0, button);
  run.press = frame;  // the up, over the button, clicks it
  step();
  while (frame < run.press + 1200 && !engine.find("Demo Ad Video")) step();
  run.opened = frame - 1;
  while (frame < run.press + 1200 && engine.find("Demo Ad Video")) step();
  run.closed = frame;
  for (int i = 0; i < 60; ++i) step();
#ifndef __EMSCRIPTEN__
  // The reward comes from the ad's own thread: the frames go on (a few
  // milliseconds apart, for at most 10 s) until the game has it. (In the
  // browser it is a page task, which runs only between the page's frames.)
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!game::gameState().GameManager.playedVideoAD &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    step();
  }
#endif
  std::optional<Replay> r = session->lastRun();
  EXPECT_TRUE(r);
  if (!r) return run;
  run.replay = *r;
  replay::ReplayCodec::FrameDecoder frames(run.replay);
  ReplayFrame f;
  while (frames.next(f)) {
    if (f.reward) run.recorded.emplace_back(run.frames.size(), *f.reward);
    f.reward.reset();
    run.frames.push_back(f);
  }
  session.reset();
  game::gameState().reset();
  return run;
}

const VideoRun& videoRun() {
  static const VideoRun run = recordVideoRun();
  return run;
}

struct Played {
  std::string refused;
  bool revived = false;
};

// Plays the run with rewards put in at the given frames (0 first).
Played playWith(const std::vector<std::pair<std::uint64_t, platform::AdReward>>& rewards) {
  const VideoRun& run = videoRun();
  replay::ReplayCodec::FrameEncoder encoder;
  for (std::uint64_t i = 0; i < run.frames.size(); ++i) {
    ReplayFrame f = run.frames[i];
    for (const auto& [at, reward] : rewards)
      if (at == i) f.reward = reward;
    encoder.add(f);
  }
  Replay replay = run.replay;
  encoder.finishInto(replay);

  testing_support::TempStorage storage;
  game::gameState().reset();
  app::CommandLine options;
  options.ads = "demo";
  platform::Engine engine;
  std::unique_ptr<app::RunSession> session;
  Played out;
  EXPECT_TRUE(app::GameSetup::prepare(options, engine, &session));
  std::string error;
  EXPECT_TRUE(session->startPlayback(replay, error)) << error;
  float dt = 0.0f;
  while (session->beforeFrame(dt)) {
    engine.frame(dt);
    session->afterFrame(dt);
  }
  out.refused = session->refusedReason();
  out.revived = game::gameState().GameManager.playedVideoAD;
  session->stopPlayback();
  session.reset();
  game::gameState().reset();
  return out;
}

std::string refusedAt(std::uint64_t frame) {
  return "a reward the game did not offer, at frame " + std::to_string(frame + 1);
}

}  // namespace

TEST(RewardReplay, OnlyTheRewardOfTheVideoShownCounts) {
  const VideoRun& run = videoRun();
  ASSERT_GT(run.press, 0u);
  ASSERT_GE(run.opened, run.press);
  ASSERT_GT(run.closed, run.opened);
  const std::uint64_t after = run.closed + 2;  // video closed, panel still open
  platform::AdReward otherType = kOffered, otherAmount = kOffered;
  otherType.type = "coins";
  otherAmount.amount = kOffered.amount + 1.0;
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint64_t, platform::AdReward>> rewards;
    std::string refused;  // empty: plays and revives
  };
  const std::vector<Case> cases = {
      {"just after the video closed", {{after, kOffered}}, ""},
      {"while the video plays", {{run.opened + 5, kOffered}}, ""},
      {"at the panel, before the video", {{run.press - 1, kOffered}}, refusedAt(run.press - 1)},
      {"mid-run", {{100, kOffered}}, refusedAt(100)},
      {"another type", {{after, otherType}}, refusedAt(after)},
      {"another amount", {{after, otherAmount}}, refusedAt(after)},
      {"twice", {{after, kOffered}, {after + 3, kOffered}}, refusedAt(after + 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Played p = playWith(c.rewards);
    EXPECT_EQ(p.refused, c.refused);
    if (c.refused.empty()) {
      EXPECT_TRUE(p.revived);
    }
  }
}

namespace {

// The video's reward is recorded once, with the frame that got it (after the
// video opened, whenever the ad's thread delivered it), as the game was given
// it (its type and amount); the run played back with it revives and is not
// refused, and without it never revives.
TEST(RewardReplay, TheRewardGotIsRecordedOnceAtItsFrame) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the reward's page task runs only between the browser's frames";
#endif
  const VideoRun& run = videoRun();
  ASSERT_EQ(run.recorded.size(), 1u);
  const auto& [at, reward] = run.recorded.front();
  EXPECT_EQ(reward.type, kOffered.type);
  EXPECT_EQ(reward.amount, kOffered.amount);
  EXPECT_GT(at, run.opened);
  const Played p = playWith(run.recorded);
  EXPECT_EQ(p.refused, "");
  EXPECT_TRUE(p.revived);
  // Without it, the same inputs never revive.
  EXPECT_FALSE(playWith({}).revived);
}

}  // namespace
