#pragma once

#include <functional>
#include <memory>

namespace platform {

// Carries a reward to its handler away from the caller, the way a real ad
// service reports it: on the desktop on a thread of its own
// (thread/RewardCourier.cpp); in the browser, which has no threads here, from
// a task of the page's event loop after the current frame
// (page/RewardCourier.cpp). The build picks one. Either way the
// job must only hand the reward over; the frame loop picks it up later.
// Main thread only.
class RewardCourier {
 public:
  RewardCourier();
  // Waits for (or, in the browser, runs at once) every delivery still under
  // way, so nothing runs after the owner is gone.
  ~RewardCourier();
  RewardCourier(const RewardCourier&) = delete;
  RewardCourier& operator=(const RewardCourier&) = delete;

  // Starts delivering job. A delivery still under way finishes first.
  void send(std::function<void()> job);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
