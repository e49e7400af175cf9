#pragma once

#include <cstdint>

#include "daily/DailyChallenge.hpp"
#include "server/ProfileStore.hpp"
#include "server/RateLimiter.hpp"

namespace server {

// The abuse limits. An address's allowance covers every request it makes;
// players' creation and runs' submission have tighter ones of their own
// (per node, in memory). The daily caps and budgets are the database's, so every
// node keeps the same account: the verifier CPU a player and an address may
// cost on one board (one day), counting each waiting run at what the
// costliest run the board takes may cost, and the bytes a player's replays
// may hold there. Retry-After tells a refused client when to try again.
struct ApiLimits {
  bool enabled = true;
  RateLimiter::Rule perAddress{.burst = 120, .perSecond = 20};
  RateLimiter::Rule newPlayersPerAddress{.burst = 10, .perSecond = 1.0 / 30};
  // At most 20 new players an address a UTC day, counted in the database
  // (so across nodes).
  int newPlayersPerAddressPerDay = 20;
  RateLimiter::Rule runsPerPlayer{.burst = 10, .perSecond = 1.0 / 10};
  // Link codes: 5 made by a player and then one a minute, 10 by an address
  // and then one a minute; 10 codes tried (link or recovery) by an address
  // and then one a minute, so guessing one of 31^8 codes is hopeless.
  RateLimiter::Rule codesPerPlayer{.burst = 5, .perSecond = 1.0 / 60};
  RateLimiter::Rule codesPerAddress{.burst = 10, .perSecond = 1.0 / 60};
  RateLimiter::Rule redeemsPerAddress{.burst = 10, .perSecond = 1.0 / 60};
  // The synced profile's bounds, in the database (every node's count).
  ProfileLimits profile;
  std::int64_t playerCpuMsPerDay = 120'000;
  std::int64_t addressCpuMsPerDay = 600'000;
  std::int64_t waitingRunCpuMs = 3'000;  // a waiting run, until it has cost what it cost
  std::int64_t storedBytesPerPlayer = game::DailyChallenge::kMaxStoredBytesPerPlayer;
};

}  // namespace server
