#pragma once

#include <memory>

#include "ads/AdsSettings.hpp"
#include "platform/ads/AdsClient.hpp"
#include "platform/core/Component.hpp"

namespace game {

class ReviveScreen;
class RewardInbox;

// The game scene's rewarded video: at start it initialises the engine's
// advertising client and requests one video; Display_Video (bound to the
// revive panel's button) shows it when loaded; the reward revives the run
// once. The client may report the reward on a thread of its own: the handler
// only hands it over, and HandleUserEarnedReward runs in the next per-frame
// step, on the main thread (per-frame steps run at time scale 0 too).
class googleads : public platform::ComponentBase<googleads> {
 public:
  googleads() = default;
  // A copy requests its own video at its start; nothing in flight is shared.
  googleads(const googleads& other);
  ~googleads() override;

  // The revive panel's component, not owned. Set in the scene.
  ReviveScreen* revive = nullptr;
  AdsSettings settings;

  void start() override;
  void update() override;

  void Display_Video();
  // Whether Display_Video would show a video now.
  bool videoReady() const;
  // Why a video can or cannot play, for the revive panel's words.
  enum class VideoState {
    Ready,    // loaded: Display_Video shows it
    Loading,  // requested, not there yet
    Watched,  // shown once this run (and closed before its reward, if the panel still shows)
    None,     // the ads client has no videos at all
  };
  VideoState videoState() const;
  // The reward: revives the run and marks the revive as used, while the
  // revive panel shows and the run has not had its revive; otherwise it is
  // ignored (logged). sender is ignored. Main thread only.
  void HandleUserEarnedReward(const void* sender, const platform::AdReward& reward);

 private:
  // The completion callback of the client's initialisation: nothing to do.
  static void onInitComplete(platform::AdsClient::InitStatus) {}

  std::unique_ptr<platform::RewardedAd> rewardedAd;
  std::shared_ptr<RewardInbox> inbox_;
  bool shown_ = false;  // Display_Video showed the video
};

}  // namespace game
