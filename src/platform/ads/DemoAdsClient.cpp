/*
 * Makes demo ads that share one engine and each get their own copy of the settings. Neither
 * initialize() has to come first, as createRewardedAd() does not check for it.
 */
#include "platform/ads/DemoAdsClient.hpp"

#include "platform/ads/DemoRewardedAd.hpp"

namespace platform {

DemoAdsClient::DemoAdsClient(Engine& engine, DemoAdsSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

void DemoAdsClient::initialize(const InitCallback& onComplete) {
  // Called before initialize() returns, so the caller must be ready for it.
  if (onComplete) onComplete(InitStatus::Ready);
}

void DemoAdsClient::initialize(std::string_view applicationId) { applicationId_ = applicationId; }

std::unique_ptr<RewardedAd> DemoAdsClient::createRewardedAd(std::string_view unitId) {
  return std::make_unique<DemoRewardedAd>(engine_, settings_, std::string(unitId));
}

}  // namespace platform
