#include "platform/ads/RewardCourier.hpp"

#include <thread>

namespace platform {

struct RewardCourier::State {
  std::jthread delivery;
};

RewardCourier::RewardCourier() : state_(std::make_unique<State>()) {}

RewardCourier::~RewardCourier() = default;  // the jthread joins

void RewardCourier::send(std::function<void()> job) {
  // Assigning joins the previous delivery first.
  state_->delivery = std::jthread(std::move(job));
}

}  // namespace platform
