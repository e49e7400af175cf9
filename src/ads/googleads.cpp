#include "ads/googleads.hpp"

#include <charconv>
#include <string>

#include "ads/RewardInbox.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "run/ReviveScreen.hpp"
#include "state/GameState.hpp"

namespace game {
namespace {

// The shortest text that reads back as the same double: 1 gives "1", 2.5
// gives "2.5".
std::string decimal(double value) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc{} ? std::string(buf, end) : std::to_string(value);
}

}  // namespace

googleads::googleads(const googleads& other)
    : ComponentBase(other), revive(other.revive), settings(other.settings) {}

// The ad goes first: it waits for a reward still being delivered, which then
// lands in the inbox that the handler keeps alive.
googleads::~googleads() { rewardedAd.reset(); }

void googleads::start() {
  // A free revive needs no video: none is asked for.
  if (gameState().GameManager.freeRevive) return;
  platform::AdsClient& client = engine().ads();
  client.initialize(&googleads::onInitComplete);
  client.initialize(settings.applicationId);
  rewardedAd = client.createRewardedAd(settings.rewardedUnitId);
  inbox_ = std::make_shared<RewardInbox>();
  rewardedAd->onUserEarnedReward(
      [inbox = inbox_](const platform::RewardedAd&, const platform::AdReward& reward) {
        inbox->push(reward);
      });
  rewardedAd->load(platform::AdRequest{});
}

void googleads::update() {
  if (!inbox_) return;
  for (const platform::AdReward& reward : inbox_->take())
    HandleUserEarnedReward(rewardedAd.get(), reward);
}

void googleads::Display_Video() {
  platform::Log::info("displaying video");
  if (!rewardedAd || !rewardedAd->isLoaded()) return;
  offered_ = rewardedAd->reward();
  rewardedAd->show();
}

void googleads::pressRevive() {
  if (!gameState().GameManager.freeRevive) {
    Display_Video();
    return;
  }
  platform::Log::info("free revive");
  reviveRun();
}

bool googleads::videoReady() const {
  return gameState().GameManager.freeRevive || (rewardedAd && rewardedAd->isLoaded());
}

bool googleads::offers(const platform::AdReward& reward) const {
  if (!offered_ || !revive || gameState().GameManager.playedVideoAD) return false;
  if (!revive->gameObject().activeInHierarchy()) return false;
  return reward.type == offered_->type && reward.amount == offered_->amount;
}

void googleads::HandleUserEarnedReward(const void*, const platform::AdReward& reward) {
  platform::Log::info("eeeeeeeeeeeeeeeeeeeeeeeeeeeee");
  platform::Log::info("HandleRewardedAdRewarded event received for " + decimal(reward.amount) +
                      " " + reward.type);
  reviveRun();
}

void googleads::reviveRun() {
  ReviveScreen* screen = revive ? revive->gameObject().getComponent<ReviveScreen>() : nullptr;
  if (!screen) {
    platform::Log::error("googleads: no revive panel set; the reward revives nothing");
    return;
  }
  // One revive per run, and only the one the panel offers: a reward that
  // comes while no revive is pending (a second one, or one a replay file
  // carries in the middle of a run) would clear the field for nothing.
  GameState& state = gameState();
  if (state.GameManager.playedVideoAD || !screen->gameObject().activeInHierarchy()) {
    platform::Log::info("googleads: no revive pending; the reward is ignored");
    return;
  }
  screen->revive();
  state.GameManager.playedVideoAD = true;
  state.DeployShapes.exp -= 1.2f;
}

}  // namespace game
