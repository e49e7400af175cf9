#pragma once

#include <mutex>
#include <vector>

#include "platform/ads/AdReward.hpp"

namespace game {

// Rewards handed over from the advertising client's thread to the frame loop:
// push() from any thread, take() on the main thread. Shared (shared_ptr) by
// the component that drains it and the handler that fills it, so a late
// reward finds it alive even after the component is gone.
class RewardInbox {
 public:
  void push(platform::AdReward reward);
  // Everything pushed so far, oldest first; leaves the inbox empty.
  std::vector<platform::AdReward> take();

 private:
  std::mutex mutex_;
  std::vector<platform::AdReward> rewards_;  // guarded by mutex_
};

}  // namespace game
