// The browser's RewardCourier: no threads, so a reward travels as a task of
// the page's event loop, which runs after the current frame has returned to
// the browser. The handler then finds it in its inbox in the next frame, as
// on the desktop.
#include "platform/ads/RewardCourier.hpp"

#include <emscripten.h>

#include <vector>

namespace platform {
namespace {

struct Trip {
  std::function<void()> job;
  bool done = false;

  void run() {
    if (done) return;
    done = true;
    job();
  }
};

void arrive(void* ticket) {
  std::unique_ptr<std::shared_ptr<Trip>> trip(static_cast<std::shared_ptr<Trip>*>(ticket));
  (*trip)->run();
}

}  // namespace

struct RewardCourier::State {
  std::vector<std::shared_ptr<Trip>> underWay;
};

RewardCourier::RewardCourier() : state_(std::make_unique<State>()) {}

RewardCourier::~RewardCourier() {
  // As the desktop's joins its thread: what was sent is delivered.
  for (const auto& trip : state_->underWay) trip->run();
}

void RewardCourier::send(std::function<void()> job) {
  std::erase_if(state_->underWay, [](const auto& trip) { return trip->done; });
  auto trip = std::make_shared<Trip>(Trip{std::move(job)});
  state_->underWay.push_back(trip);
  emscripten_async_call(&arrive, new std::shared_ptr<Trip>(trip), 0);
}

}  // namespace platform
