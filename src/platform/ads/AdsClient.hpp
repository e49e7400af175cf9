#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/ads/RewardedAd.hpp"

namespace platform {

// A mobile advertising service as the game sees it. A platform service owned
// by the Engine (Engine::ads()); main-thread only, like the rest of the
// engine.
class AdsClient {
 public:
  enum class InitStatus { Ready, Unavailable };
  using InitCallback = std::function<void(InitStatus)>;

  virtual ~AdsClient() = default;

  // Starts the client; onComplete is called (on the main thread) with the
  // outcome. Calling it again is harmless.
  virtual void initialize(const InitCallback& onComplete) = 0;
  // Starts the client for an application identifier.
  virtual void initialize(std::string_view applicationId) = 0;
  // A new, unloaded rewarded video for an ad unit identifier.
  virtual std::unique_ptr<RewardedAd> createRewardedAd(std::string_view unitId) = 0;
  // False for a client that never has a video (a build or a run without an
  // advertising service), so the game can say so instead of waiting.
  virtual bool offersVideos() const { return true; }
};

}  // namespace platform
