#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ads/AdsClient.hpp"

namespace app {

// Wraps the real advertising client so that a reward reaches the game in a
// frame a replay can name. A client reports a reward on a thread of its own,
// and which frame then picks it up depends on the thread's timing; here the
// reward is held and handed to the game by the front end before a frame
// (handOver), on the main thread. Recording, the front end stores the reward
// with that frame; playing, rewards come from the replay only and the real
// client's are dropped (its video still plays, driven by the recorded taps).
class ReplayAds : public platform::AdsClient {
 public:
  enum class Mode { Record, Play };

  explicit ReplayAds(std::unique_ptr<platform::AdsClient> inner);
  ~ReplayAds() override;

  void initialize(const InitCallback& onComplete) override;
  void initialize(std::string_view applicationId) override;
  std::unique_ptr<platform::RewardedAd> createRewardedAd(std::string_view unitId) override;

  // Whether the game offers this reward now (a video of this run is open or
  // just closed, and pays exactly this).
  using Accepts = std::function<bool(const platform::AdReward&)>;

  void setMode(Mode mode);
  // Record: the reward that came in since the last call, handed to the game
  // now, if any and if accepts takes it (one the game did not offer is
  // dropped, with a log line, so no recording ever holds one). Play: nothing
  // (rewards the real client sent are dropped).
  std::optional<platform::AdReward> handOver(const Accepts& accepts = {});
  // Play: hands a recorded reward to the game now.
  void handOver(const platform::AdReward& reward);

  struct Hub;  // shared with the ads it made, which may outlive nothing but it

 private:
  std::unique_ptr<platform::AdsClient> inner_;
  std::shared_ptr<Hub> hub_;
};

}  // namespace app
