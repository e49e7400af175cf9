#pragma once

#include "platform/ads/AdsClient.hpp"

namespace platform {

// The client of a build without an advertising service: it never has an ad
// to show, so a game that offers one stays fully playable without it.
class NoAdsClient : public AdsClient {
 public:
  void initialize(const InitCallback& onComplete) override;
  void initialize(std::string_view applicationId) override;
  std::unique_ptr<RewardedAd> createRewardedAd(std::string_view unitId) override;
  bool offersVideos() const override { return false; }
};

}  // namespace platform
