/*
 * Both methods lock one mutex; take() swaps the list out, so rewards are handled after the lock is
 * released.
 */
#include "ads/RewardInbox.hpp"

#include <utility>

namespace game {

void RewardInbox::push(platform::AdReward reward) {
  std::lock_guard lock(mutex_);
  rewards_.push_back(std::move(reward));
}

std::vector<platform::AdReward> RewardInbox::take() {
  std::vector<platform::AdReward> out;
  std::lock_guard lock(mutex_);
  out.swap(rewards_);
  return out;
}

}  // namespace game
