/*
 * Plays rewarded demo ads on an Engine that is stepped by hand: an ad is created, loaded, shown,
 * and then watched to its end, closed early or destroyed. Time passes only through run(), and
 * quick() sets delays short enough for a few frames to cross. The reward handler is called on
 * another thread and leaves its result in a Deliveries object. The tests therefore destroy the ad,
 * which joins that thread, before they take the final count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/ads/DemoAdVideo.hpp"
#include "platform/ads/DemoAdsClient.hpp"
#include "platform/ads/DemoRewardedAd.hpp"
#include "platform/ads/NoAdsClient.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "support/LogCapture.hpp"

using platform::AdReward;
using platform::DemoAdsClient;
using platform::DemoAdsSettings;
using platform::Engine;
using platform::RewardedAd;

namespace {

constexpr float kDt = 0.05f;

// Steps whole frames until the sum reaches the given time. Rounding in t can add a frame, so the
// tests below keep a margin around each deadline, such as 0.6 s for a load of 0.5 s.
void run(Engine& e, float seconds) {
  for (float t = 0.0f; t < seconds; t += kDt) e.frame(kDt);
}

DemoAdsSettings quick() {
  DemoAdsSettings s;
  s.loadDelaySeconds = 0.5;
  s.videoSeconds = 1.0f;
  s.reward = {"coins", 3.0};
  return s;
}

// Counts handler calls and remembers the thread of the last one.
struct Deliveries {
  std::atomic<int> count{0};
  std::atomic<std::thread::id> thread{};
  AdReward last;  // written before count is raised, read after it is seen
  RewardedAd::RewardHandler handler() {
    // The handler keeps a bare pointer to this object, so the ad has to be gone before the
    // Deliveries is. The tests see to that with ad.reset().
    return [this](const RewardedAd&, const AdReward& r) {
      last = r;
      thread = std::this_thread::get_id();
      // Raised last: whoever sees the new count through this atomic also sees the plain write to
      // last.
      ++count;
    };
  }
};

}  // namespace

TEST(DemoAds, LoadsAfterItsDelayOfUnscaledTimeAndNeverWithoutAService) {
  struct Case {
    const char* name;
    bool demo;
    const char* unit;
    bool loadedAtQuarterSecond, loadedAtOneSecond;
  };
  // With a load delay of 0.5 s, the first look at 0.25 s falls before it and the second at 1 s
  // after it.
  const Case cases[] = {
      {"demo", true, "unit", false, true},
      {"demo without a unit", true, "", false, false},
      {"none", false, "unit", false, false},
  };
  for (const Case& c : cases) {
    testing_support::LogCapture log;
    Engine e;
    e.time().setTimeScale(0.0f);  // the revive panel stops game time
    std::unique_ptr<platform::AdsClient> client;
    if (c.demo)
      client = std::make_unique<DemoAdsClient>(e, quick());
    else
      client = std::make_unique<platform::NoAdsClient>();
    auto ad = client->createRewardedAd(c.unit);
    ad->load({});
    run(e, 0.25f);
    EXPECT_EQ(ad->isLoaded(), c.loadedAtQuarterSecond) << c.name;
    run(e, 0.75f);
    EXPECT_EQ(ad->isLoaded(), c.loadedAtOneSecond) << c.name;
    ad->show();  // harmless when not loaded
    // The empty unit must be reported exactly once over create, load and show. The row without a
    // service logs nothing, although it also shows an ad that never loaded.
    EXPECT_EQ(log.errors.size(), std::string(c.unit).empty() ? 1u : 0u) << c.name;
  }
}

TEST(DemoAds, WatchedVideoCoversTheScreenAndRewardsOnceFromAnotherThread) {
  Engine e;
  e.setCanvasSize({540.0f, 960.0f});  // a portrait canvas, as an application gives
  e.time().setTimeScale(0.0f);
  DemoAdsClient client(e, quick());
  auto ad = client.createRewardedAd("unit");
  // The concrete class is needed for video(), through which the test sees the overlay come and go.
  auto* demo = dynamic_cast<platform::DemoRewardedAd*>(ad.get());
  ASSERT_NE(demo, nullptr);
  Deliveries got;
  ad->onUserEarnedReward(got.handler());
  ad->load({});
  run(e, 0.6f);
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  EXPECT_FALSE(ad->isLoaded()) << "a video is shown at most once";
  ASSERT_NE(demo->video(), nullptr);
  // Taps anywhere land on the video, never on the game below it.
  for (platform::Vec2 p :
       {platform::Vec2{5, 5}, platform::Vec2{270, 480}, platform::Vec2{535, 955}})
    EXPECT_NE(e.eventSystem().widgetAt(p), nullptr);

  // The video lasts 1 s: 0.9 s leaves it playing with no reward yet, and 0.2 s more carries it
  // past the end.
  run(e, 0.9f);
  EXPECT_NE(demo->video(), nullptr) << "still playing";
  EXPECT_EQ(got.count, 0);
  run(e, 0.2f);
  EXPECT_EQ(demo->video(), nullptr) << "gone at the end";
  ad.reset();  // joins the delivery thread
  // The join is done, so the count is final and needs no waiting.
  ASSERT_EQ(got.count, 1);
  EXPECT_NE(got.thread.load(), std::this_thread::get_id());
  EXPECT_EQ(got.last.type, "coins");
  EXPECT_EQ(got.last.amount, 3.0);
}

TEST(DemoAds, ClosedVideoGivesNothing) {
  Engine e;
  DemoAdsClient client(e, quick());
  auto ad = client.createRewardedAd("unit");
  auto* demo = dynamic_cast<platform::DemoRewardedAd*>(ad.get());
  Deliveries got;
  ad->onUserEarnedReward(got.handler());
  ad->load({});
  run(e, 0.6f);
  ad->show();
  run(e, 0.3f);
  platform::GameObject* close = demo->video()->find("close");
  ASSERT_NE(close, nullptr);
  close->getComponent<platform::Button>()->click();
  // Runs well past the 1 s the video would have taken, so a reward that was still due would show
  // up.
  run(e, 2.0f);
  EXPECT_EQ(demo->video(), nullptr);
  EXPECT_FALSE(ad->isLoaded());
  ad.reset();
  EXPECT_EQ(got.count, 0);
}

TEST(DemoAds, AdThatDiesDuringItsVideoLeavesAHarmlessOverlay) {
  Engine e;
  DemoAdsClient client(e, quick());
  auto ad = client.createRewardedAd("unit");
  Deliveries got;
  ad->onUserEarnedReward(got.handler());
  ad->load({});
  run(e, 0.6f);
  ad->show();
  // Destroys the ad about when its video begins, with the overlay still in the scene.
  ad.reset();
  run(e, 2.0f);  // the overlay ends on its own and finds no ad to tell
  EXPECT_EQ(e.find("Demo Ad Video"), nullptr);
  EXPECT_EQ(got.count, 0);
}
