/*
 * Stands in for an ad service with ads that stay unloaded, so callers get a real object and follow
 * their ordinary not-loaded path.
 */
#include "platform/ads/NoAdsClient.hpp"

namespace platform {
namespace {

// Never loads, never shows, never rewards.
class AbsentRewardedAd : public RewardedAd {
 public:
  void onUserEarnedReward(RewardHandler) override {}
  void load(const AdRequest&) override {}
  bool isLoaded() const override { return false; }
  std::optional<AdReward> reward() const override { return std::nullopt; }
  void show() override {}
};

}  // namespace

void NoAdsClient::initialize(const InitCallback& onComplete) {
  // Answers before initialize() returns; an empty callback is skipped because calling it would
  // throw.
  if (onComplete) onComplete(InitStatus::Unavailable);
}

void NoAdsClient::initialize(std::string_view) {}

std::unique_ptr<RewardedAd> NoAdsClient::createRewardedAd(std::string_view) {
  return std::make_unique<AbsentRewardedAd>();
}

}  // namespace platform
