#pragma once

#include <memory>
#include <optional>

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
  // The revive panel's button: in a run with a free revive (a daily run,
  // GameManager.freeRevive) it revives at once, exactly as a reward would;
  // otherwise it plays the video (Display_Video).
  void pressRevive();
  // Whether the button has something to do now: a free revive, or a video
  // loaded.
  bool videoReady() const;
  // Whether the game offers this reward now: a video of this run was shown,
  // its revive panel is still open (the reward reaches the game at the next
  // frame, and may come after the video closed), the revive is not used,
  // and the reward is the one that video pays (type and amount). A replay
  // holding any other reward is not a run the game could have played.
  bool offers(const platform::AdReward& reward) const;
  // The reward: revives the run and marks the revive as used, while the
  // revive panel shows and the run has not had its revive; otherwise it is
  // ignored (logged). sender is ignored. Main thread only.
  void HandleUserEarnedReward(const void* sender, const platform::AdReward& reward);

 private:
  // The completion callback of the client's initialisation: nothing to do.
  static void onInitComplete(platform::AdsClient::InitStatus) {}
  // Steps 3 to 5 of the reward: revive, mark the revive used, lower the
  // line budget; only while the panel shows and the revive is unused.
  void reviveRun();

  std::unique_ptr<platform::RewardedAd> rewardedAd;
  std::shared_ptr<RewardInbox> inbox_;
  // What the video shown in this run pays; none before it is shown.
  std::optional<platform::AdReward> offered_;
};

}  // namespace game
