/*
 * Checks the way of a rewarded video from request to revival, with a scripted client whose reward
 * the test fires by hand, with the demo client, and with no service. The client goes into the
 * engine before the scene's scripts start; the tests then step frames and read gameState(), the
 * time scale and the panel. A reward may come from another thread and takes effect in a later
 * frame, so a test that waits for one keeps running frames. Game state and log sink are shared by
 * all tests, hence the resets in the helpers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/googleads.hpp"
#include "platform/ads/DemoAdsClient.hpp"
#include "platform/ads/DemoRewardedAd.hpp"
#include "platform/ads/NoAdsClient.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "run/ReviveScreen.hpp"
#include "state/GameState.hpp"
#include "support/GameHarness.hpp"

using game::gameState;
using platform::AdReward;
using platform::Engine;
using platform::GameObject;
using platform::RewardedAd;

namespace {

// An ad that is always loaded and lets the test fire the reward itself.
class ScriptedAd : public RewardedAd {
 public:
  void onUserEarnedReward(RewardHandler h) override { handler = std::move(h); }
  void load(const platform::AdRequest&) override { ++loads; }
  bool isLoaded() const override { return true; }
  std::optional<AdReward> reward() const override { return AdReward{"coins", 1.0}; }
  void show() override { ++shows; }
  RewardHandler handler;
  int loads = 0, shows = 0;
};

// Finishes initialization inside the call and keeps what it was asked for. The caller owns the ad,
// so last is valid only while that owner keeps it.
class ScriptedClient : public platform::AdsClient {
 public:
  void initialize(const InitCallback& done) override { done(InitStatus::Ready); }
  void initialize(std::string_view id) override { applicationId = id; }
  std::unique_ptr<RewardedAd> createRewardedAd(std::string_view unit) override {
    unitId = unit;
    auto ad = std::make_unique<ScriptedAd>();
    last = ad.get();
    return ad;
  }
  std::string applicationId, unitId;
  ScriptedAd* last = nullptr;
};

// The debug log with the thread each line came from.
struct ThreadedLog {
  // The sink holds this, so the object must not move while it listens; the lock is there because
  // lines can come from several threads.
  ThreadedLog() {
    platform::Log::setSink([this](platform::Log::Level, std::string_view l) {
      std::lock_guard lock(mutex);
      lines.emplace_back(l);
      threads.push_back(std::this_thread::get_id());
    });
  }
  // The sink is cleared before the members die, or a later log line would write into a dead
  // vector.
  ~ThreadedLog() { platform::Log::setSink({}); }
  std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;
};

// A bare scene: the revive panel (shown, game time stopped) and googleads.
struct AdScene {
  using Make = std::function<std::unique_ptr<platform::AdsClient>(Engine&)>;
  explicit AdScene(const Make& make) {
    gameState().reset();
    // The client must be in place before googleads starts in the first frame. Time stops only
    // after that frame, so a later time scale of 1 shows a revival.
    engine.setAds(make(engine));
    GameObject& panel = engine.createObject("revivePanel");
    screen = &panel.addComponent<game::ReviveScreen>();
    ads = &engine.createObject("ads").addComponent<game::googleads>();
    ads->revive = screen;
    engine.frame(0.02f);  // start steps
    engine.time().setTimeScale(0.0f);
  }
  ~AdScene() { gameState().reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.05f);
  }
  Engine engine;
  game::ReviveScreen* screen = nullptr;
  game::googleads* ads = nullptr;
};

// The video lasts 1 second, 20 of AdScene's frames; the load delay decides whether the ad is ready
// when a test asks for it.
platform::DemoAdsSettings demoSettings(double loadDelay) {
  platform::DemoAdsSettings s;
  s.loadDelaySeconds = loadDelay;
  s.videoSeconds = 1.0f;
  return s;
}

}  // namespace

// The client moves into the engine, so c is usable only while run lives. No Display_Video is
// called here: the load and the handler come from the start alone.
TEST(googleads, StartRequestsOneVideoWithTheConfiguredIdentifiers) {
  ScriptedClient* c = nullptr;
  AdScene run([&](Engine&) {
    auto client = std::make_unique<ScriptedClient>();
    c = client.get();
    return client;
  });
  EXPECT_EQ(c->applicationId, game::AdsSettings{}.applicationId);
  EXPECT_EQ(c->unitId, game::AdsSettings{}.rewardedUnitId);
  ASSERT_NE(c->last, nullptr);
  EXPECT_EQ(c->last->loads, 1);
  EXPECT_TRUE(c->last->handler);
}

TEST(googleads, RewardFromAnotherThreadIsHandledAtTheNextFrameOnTheMainThread) {
  struct Case {
    double amount;
    const char* line;
  };
  const Case cases[] = {
      {1.0, "HandleRewardedAdRewarded event received for 1 coins"},
      {2.5, "HandleRewardedAdRewarded event received for 2.5 coins"},
  };
  for (const Case& c : cases) {
    ScriptedClient* sc = nullptr;
    AdScene run([&](Engine&) {
      auto client = std::make_unique<ScriptedClient>();
      sc = client.get();
      return client;
    });
    // Set after the scene is built, because its constructor resets the game state.
    gameState().DeployShapes.exp = 7.5f;
    ThreadedLog log;
    // join returns once the handler has finished, so whatever it did itself would already show in
    // the checks below.
    std::thread([&] { sc->last->handler(*sc->last, AdReward{"coins", c.amount}); }).join();
    EXPECT_TRUE(log.lines.empty()) << "nothing is handled inside the callback";
    EXPECT_FALSE(gameState().GameManager.playedVideoAD);
    EXPECT_TRUE(run.screen->gameObject().activeSelf());

    run.frames(1);
    const std::vector<std::string> expected = {"eeeeeeeeeeeeeeeeeeeeeeeeeeeee", c.line};
    EXPECT_EQ(log.lines, expected);
    for (std::thread::id t : log.threads) EXPECT_EQ(t, std::this_thread::get_id());
    EXPECT_TRUE(gameState().GameManager.playedVideoAD);
    // Both cases lose the same 1.2, from 7.5 to 6.3: the reward's amount changes the log line but
    // not the cost of the revival.
    EXPECT_FLOAT_EQ(gameState().DeployShapes.exp, 7.5f - 1.2f);
    EXPECT_EQ(run.engine.time().timeScale(), 1.0f) << "revived";
    EXPECT_FALSE(run.screen->gameObject().activeSelf()) << "panel closed";
    run.frames(3);
    EXPECT_EQ(log.lines.size(), 2u) << "handled once";
  }
}

TEST(googleads, NoVideoBeforeItLoadsAndNoneWithoutAService) {
  const std::vector<std::pair<const char*, AdScene::Make>> cases = {
      {"demo, still loading",
       [](Engine& e) { return std::make_unique<platform::DemoAdsClient>(e, demoSettings(10.0)); }},
      {"no service", [](Engine&) { return std::make_unique<platform::NoAdsClient>(); }},
  };
  for (const auto& [name, make] : cases) {
    AdScene run(make);
    // These 40 frames are 2 seconds and the later 40 make it 4, well short of the demo's 10 second
    // load.
    run.frames(40);
    ThreadedLog log;
    run.ads->Display_Video();
    run.frames(40);
    EXPECT_EQ(log.lines, std::vector<std::string>{"displaying video"}) << name;
    EXPECT_EQ(run.engine.find("Demo Ad Video"), nullptr) << name;
    EXPECT_FALSE(gameState().GameManager.playedVideoAD) << name;
    EXPECT_TRUE(run.screen->gameObject().activeSelf()) << name;
  }
}

TEST(googleads, DemoVideoWatchedToTheEndRevivesAndClosedEarlyDoesNot) {
  for (const bool watch : {true, false}) {
    // Made before the scene and so destroyed after it: the sink is still there while the engine
    // goes down.
    ThreadedLog log;
    AdScene run(
        [](Engine& e) { return std::make_unique<platform::DemoAdsClient>(e, demoSettings(0.5)); });
    // 12 frames give 0.6 seconds, past the 0.5 second load delay.
    run.frames(12);
    run.ads->Display_Video();
    GameObject* video = run.engine.find("Demo Ad Video");
    ASSERT_NE(video, nullptr);
    if (!watch) {
      // 0.2 seconds into a 1 second video, too early to earn the reward.
      run.frames(4);
      video->find("close")->getComponent<platform::Button>()->click();
    }
    run.frames(25);  // past the end of the video
    EXPECT_EQ(run.engine.find("Demo Ad Video"), nullptr);
    // The reward comes from the client's thread: give it a moment to land
    // (or, for a closed video, to show that none comes).
    for (int i = 0; i < (watch ? 400 : 4) && !gameState().GameManager.playedVideoAD; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // The reward is handled in a frame, so sleeping alone would not set the flag. A watched
      // video gets at most 400 * 5 ms, about 2 seconds of sleep, and the loop stops once the flag
      // is up.
      run.frames(1);
    }
    EXPECT_EQ(gameState().GameManager.playedVideoAD, watch);
    EXPECT_EQ(run.screen->gameObject().activeSelf(), !watch);
  }
}

// The game scene: the revive panel's button plays the demo video, and the
// reward it earns revives the run once.
TEST(googleads, RevivePanelButtonPlaysTheVideoAndItsRewardRevivesTheRun) {
  testing_support::GameHarness h;
  // Set before load, so that the scene's scripts start with the demo client.
  h.engine.setAds(std::make_unique<platform::DemoAdsClient>(h.engine, demoSettings(0.5)));
  ThreadedLog log;
  h.load(1);
  h.frames(40);
  GameObject* panel = h.engine.find("reviveCanvas/revivePanel");
  ASSERT_NE(panel, nullptr);
  // The end of a run, as the danger line leaves it.
  panel->setActive(true);
  h.engine.time().setTimeScale(0.0f);
  // Read from the loaded scene, as the test checks only the drop of 1.2.
  const float exp = gameState().DeployShapes.exp;
  panel->find("videoButton")->getComponent<platform::Button>()->click();
  ASSERT_NE(h.engine.find("Demo Ad Video"), nullptr);
  h.frames(70);  // the video runs on while game time stands still
  for (int i = 0; i < 400 && !gameState().GameManager.playedVideoAD; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    h.frames(1);
  }
  EXPECT_TRUE(gameState().GameManager.playedVideoAD);
  EXPECT_FLOAT_EQ(gameState().DeployShapes.exp, exp - 1.2f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(h.engine.time().timeScale(), 1.0f);
}

// The revive panel's button tells whether a video can play: "REVIVE" while
// one is loaded, "No video" without an ads service and after the demo video
// was closed once (it is shown at most once a run).
TEST(googleads, TheVideoButtonShowsNoVideoWhenNoneCanPlay) {
  auto caption = [](testing_support::GameHarness& h) {
    return h.engine.find("reviveCanvas/revivePanel/videoButton/caption")
        ->getComponent<platform::Label>()
        ->text;
  };
  // Sets just the flag and the stopped time; the frame that follows has the game itself open the
  // panel. A failed ASSERT_TRUE leaves this lambda, not the calling test.
  auto endRun = [](testing_support::GameHarness& h) {
    gameState().SceneTransition.gameOver = true;
    h.engine.time().setTimeScale(0.0f);
    h.frames(1);
    ASSERT_TRUE(h.engine.find("reviveCanvas/revivePanel")->activeSelf());
  };
  {
    // The braces end this harness before the next one is built, since both work on the one
    // gameState().
    testing_support::GameHarness h;
    h.engine.setAds(std::make_unique<platform::NoAdsClient>());
    h.load(1);
    h.frames(40);
    endRun(h);
    EXPECT_EQ(caption(h), "No video");
  }
  testing_support::GameHarness h;
  h.engine.setAds(std::make_unique<platform::DemoAdsClient>(h.engine, demoSettings(0.5)));
  h.load(1);
  h.frames(40);
  endRun(h);
  EXPECT_EQ(caption(h), "REVIVE");
  h.engine.find("reviveCanvas/revivePanel/videoButton")->getComponent<platform::Button>()->click();
  GameObject* video = h.engine.find("Demo Ad Video");
  ASSERT_NE(video, nullptr);
  video->find("close")->getComponent<platform::Button>()->click();
  // Frames must pass before the closed video is gone and the caption has changed.
  h.frames(3);
  EXPECT_EQ(h.engine.find("Demo Ad Video"), nullptr);
  EXPECT_EQ(caption(h), "No video");
}
