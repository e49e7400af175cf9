/*
 * Each ad made here is a HeldAd around the real one, and all of them share one Hub with the
 * client. A reward goes from the real ad's callback into the Hub's single slot; handOver(accepts)
 * empties the slot and calls the handler the game gave that ad. Replayed rewards skip the slot and
 * go straight to the newest live ad.
 */
#include "app/ReplayAds.hpp"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Log.hpp"

namespace app {
namespace {
class HeldAd;
}

struct ReplayAds::Hub {
  // Must not be held while a game handler runs: one that destroys its ad or calls setMode would
  // lock it a second time.
  std::mutex mutex;  // guards mode and pending: the real client's thread writes pending
  Mode mode = Mode::Record;
  // One slot: a second reward before the next handOver replaces the first.
  std::optional<platform::AdReward> pending;
  const HeldAd* pendingFrom = nullptr;
  std::vector<HeldAd*> live;  // main thread only
};

namespace {

class HeldAd : public platform::RewardedAd {
 public:
  HeldAd(std::unique_ptr<platform::RewardedAd> inner, std::shared_ptr<ReplayAds::Hub> hub)
      : inner_(std::move(inner)), hub_(std::move(hub)) {
    hub_->live.push_back(this);
  }
  ~HeldAd() override {
    // Must come before the lock: a callback on that thread may be waiting for the mutex, and
    // joining it while holding the mutex would deadlock.
    inner_.reset();  // joins the real client's thread
    std::lock_guard lock(hub_->mutex);
    // Otherwise handOver would deliver to a destroyed ad.
    if (hub_->pendingFrom == this) {
      hub_->pending.reset();
      hub_->pendingFrom = nullptr;
    }
    std::erase(hub_->live, this);
  }

  void onUserEarnedReward(RewardHandler handler) override {
    handler_ = std::move(handler);
    inner_->onUserEarnedReward(
        [hub = hub_, self = this](const platform::RewardedAd&, const platform::AdReward& reward) {
          std::lock_guard lock(hub->mutex);
          if (hub->mode != ReplayAds::Mode::Record) return;
          hub->pending = reward;
          hub->pendingFrom = self;
        });
  }
  void load(const platform::AdRequest& request) override { inner_->load(request); }
  bool isLoaded() const override { return inner_->isLoaded(); }
  std::optional<platform::AdReward> reward() const override { return inner_->reward(); }
  void show() override { inner_->show(); }

  void deliver(const platform::AdReward& reward) const {
    if (handler_) handler_(*this, reward);
  }

 private:
  std::unique_ptr<platform::RewardedAd> inner_;
  std::shared_ptr<ReplayAds::Hub> hub_;
  RewardHandler handler_;
};

}  // namespace

ReplayAds::ReplayAds(std::unique_ptr<platform::AdsClient> inner)
    : inner_(std::move(inner)), hub_(std::make_shared<Hub>()) {}

ReplayAds::~ReplayAds() = default;

void ReplayAds::initialize(const InitCallback& onComplete) { inner_->initialize(onComplete); }

void ReplayAds::initialize(std::string_view applicationId) { inner_->initialize(applicationId); }

std::unique_ptr<platform::RewardedAd> ReplayAds::createRewardedAd(std::string_view unitId) {
  return std::make_unique<HeldAd>(inner_->createRewardedAd(unitId), hub_);
}

void ReplayAds::setMode(Mode mode) {
  std::lock_guard lock(hub_->mutex);
  hub_->mode = mode;
  // A reward held from before the switch must not reach the game after it.
  hub_->pending.reset();
  hub_->pendingFrom = nullptr;
}

std::optional<platform::AdReward> ReplayAds::handOver(const Accepts& accepts) {
  std::optional<platform::AdReward> reward;
  const HeldAd* from = nullptr;
  {
    std::lock_guard lock(hub_->mutex);
    reward = std::exchange(hub_->pending, std::nullopt);
    from = std::exchange(hub_->pendingFrom, nullptr);
  }
  if (!reward || !from) return std::nullopt;
  // An empty accepts takes any reward. The slot is already clear, so a refused one is not offered
  // again.
  if (accepts && !accepts(*reward)) {
    platform::Log::info("a reward the game did not offer is dropped");
    return std::nullopt;
  }
  from->deliver(*reward);
  return reward;
}

void ReplayAds::handOver(const platform::AdReward& reward) {
  // The newest ad is the one the game scene shows now.
  if (!hub_->live.empty()) hub_->live.back()->deliver(reward);
}

}  // namespace app
