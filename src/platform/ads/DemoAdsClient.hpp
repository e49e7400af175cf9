#pragma once

#include <string>

#include "platform/ads/AdsClient.hpp"
#include "platform/ads/DemoAdsSettings.hpp"

namespace platform {

class Engine;

// A local stand-in for an advertising service: its videos load after a short
// delay and play as a full-screen countdown of widgets (DemoAdVideo) that can
// be watched to the end or closed. The reward of a watched video is reported
// from a thread of the ad's own, as real services do, so the game's hand-over
// to the frame loop is exercised for real.
class DemoAdsClient : public AdsClient {
 public:
  // engine must outlive the client and every ad it makes.
  explicit DemoAdsClient(Engine& engine, DemoAdsSettings settings = {});

  void initialize(const InitCallback& onComplete) override;
  void initialize(std::string_view applicationId) override;
  std::unique_ptr<RewardedAd> createRewardedAd(std::string_view unitId) override;

  const std::string& applicationId() const { return applicationId_; }
  const DemoAdsSettings& settings() const { return settings_; }

 private:
  Engine& engine_;
  DemoAdsSettings settings_;
  std::string applicationId_;
};

}  // namespace platform
