#pragma once

#include "server/RateLimiter.hpp"

namespace server {

// The abuse limits of one node. An address's allowance covers every request
// it makes; players' creation and runs' submission have tighter ones of
// their own. Retry-After tells a refused client when to try again.
struct ApiLimits {
  bool enabled = true;
  RateLimiter::Rule perAddress{.burst = 120, .perSecond = 20};
  RateLimiter::Rule newPlayersPerAddress{.burst = 10, .perSecond = 1.0 / 30};
  RateLimiter::Rule runsPerPlayer{.burst = 10, .perSecond = 1.0 / 10};
};

}  // namespace server
