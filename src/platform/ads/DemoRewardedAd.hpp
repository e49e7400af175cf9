#pragma once

#include <memory>
#include <string>

#include "platform/ads/DemoAdsSettings.hpp"
#include "platform/ads/RewardCourier.hpp"
#include "platform/ads/RewardedAd.hpp"
#include "platform/core/Handle.hpp"

namespace platform {

class Engine;
class GameObject;

// A rewarded video of DemoAdsClient. It counts as loaded loadDelaySeconds
// after load(); show() opens a DemoAdVideo overlay in the engine's scene. A
// video watched to the end calls the reward handler once, through the ad's
// RewardCourier (on a thread of its own on the desktop); a closed one calls
// nothing. The overlay belongs to the scene, so
// a scene load ends it like any other object.
class DemoRewardedAd : public RewardedAd {
 public:
  DemoRewardedAd(Engine& engine, DemoAdsSettings settings, std::string unitId);
  // Waits for a reward still being delivered.
  ~DemoRewardedAd() override;
  DemoRewardedAd(const DemoRewardedAd&) = delete;
  DemoRewardedAd& operator=(const DemoRewardedAd&) = delete;

  void onUserEarnedReward(RewardHandler handler) override;
  void load(const AdRequest& request) override;
  bool isLoaded() const override;
  std::optional<AdReward> reward() const override;
  void show() override;

  // The overlay while the video plays; nullptr before and after.
  GameObject* video() const { return video_.get(); }

 private:
  // Called by the overlay on the main thread when the video ends.
  void videoEnded(bool watched);

  Engine& engine_;
  const DemoAdsSettings settings_;
  const std::string unitId_;
  RewardHandler handler_;
  bool requested_ = false;
  bool shown_ = false;
  double requestedAt_ = 0.0;  // Time::unscaledTime() at load()
  Handle<GameObject> video_;
  // Lets the overlay reach this ad only while it lives.
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
  // Last member: done delivering first on destruction, while the rest still
  // exists.
  RewardCourier delivery_;
};

}  // namespace platform
