#pragma once

#include <functional>
#include <optional>

#include "platform/ads/AdRequest.hpp"
#include "platform/ads/AdReward.hpp"

namespace platform {

// One rewarded video of an advertising client, made by
// AdsClient::createRewardedAd. Owned by the caller; destroying it cancels
// whatever it still has in flight and waits for its own threads.
//
// Every call is main-thread only. The reward handler, however, may be called
// on a thread of the client's own: it must only hand the reward over (for
// instance into a locked queue) and must not touch the scene.
class RewardedAd {
 public:
  // sender is the ad that earned the reward.
  using RewardHandler = std::function<void(const RewardedAd& sender, const AdReward& reward)>;

  virtual ~RewardedAd() = default;

  // Replaces the handler of the user-earned-reward event. Call before show().
  virtual void onUserEarnedReward(RewardHandler handler) = 0;
  // Starts loading a video; isLoaded() tells when it is there. A failed load
  // leaves the ad unloaded.
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  // The reward a loaded video pays when watched to the end, as the ad unit
  // names it; nothing when none is loaded or the client does not say.
  virtual std::optional<AdReward> reward() const = 0;
  // Shows the loaded video; does nothing when none is loaded. A video is
  // shown at most once, after which the ad is no longer loaded.
  virtual void show() = 0;
};

}  // namespace platform
