/*
 * Simulates a rewarded video by reading the frame clock: load() only stamps a time, which
 * isLoaded() compares with the present on each call. show() opens the overlay, whose end comes
 * back through videoEnded(), and that sends the reward to the courier. Nothing resets shown_, so
 * one object plays at most one video.
 */
#include "platform/ads/DemoRewardedAd.hpp"

#include "platform/ads/DemoAdVideo.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace platform {

DemoRewardedAd::DemoRewardedAd(Engine& engine, DemoAdsSettings settings, std::string unitId)
    : engine_(engine), settings_(std::move(settings)), unitId_(std::move(unitId)) {}

DemoRewardedAd::~DemoRewardedAd() { life_->alive = false; }

void DemoRewardedAd::onUserEarnedReward(RewardHandler handler) { handler_ = std::move(handler); }

void DemoRewardedAd::load(const AdRequest&) {
  if (unitId_.empty()) {
    Log::error("demo ads: no ad unit identifier, nothing to load");
    return;
  }
  requested_ = true;
  requestedAt_ = engine_.time().unscaledTime();
}

bool DemoRewardedAd::isLoaded() const {
  // With the default delay of 1.0, a load() at 3.0 counts from 4.0 on; calling load() again
  // restarts the wait.
  return requested_ && !shown_ &&
         engine_.time().unscaledTime() - requestedAt_ >= settings_.loadDelaySeconds;
}

std::optional<AdReward> DemoRewardedAd::reward() const {
  if (!isLoaded()) return std::nullopt;
  return settings_.reward;
}

void DemoRewardedAd::show() {
  if (!isLoaded()) return;
  shown_ = true;
  // The scene owns the overlay, which may outlast this ad; the handle then gives null and the
  // ending is dropped.
  Handle<DemoRewardedAd> self{this, life_};
  GameObject& video = DemoAdVideo::open(engine_, settings_.videoSeconds, [self](bool watched) {
    if (DemoRewardedAd* ad = self.get()) ad->videoEnded(watched);
  });
  video_ = video.handle();
}

void DemoRewardedAd::videoEnded(bool watched) {
  if (!watched || !handler_) return;
  // The handler and the reward are copied into the delivery: it shares no
  // mutable state with this ad, and the destructor waits for it.
  delivery_.send([this, handler = handler_, reward = settings_.reward] { handler(*this, reward); });
}

}  // namespace platform
