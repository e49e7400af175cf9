#pragma once

#include <cstdint>

namespace game {

// The version of the game's rules: what a run's inputs play to. Raise it with
// every change that makes the same inputs (seed, starting record, profile,
// frame times, touches) play differently: a spawn rule, a price, a physics
// constant, the order of a frame. A replay carries the rules it was played
// under, and a build plays (and a server verifies) only replays of its own
// rules, so a daily board's scores are all scores of one game.
// 2: the simulation's sines, cosines and arc tangents are the game's own
// (platform/core/SimMath.hpp) instead of the C library's.
// 3: rewards count only as the game offered them (a video of this run open
// or just closed, its type and amount); a daily run's revive is free, with
// no video (GameManager.freeRevive in its start record).
// 4: every shooter aims straight up until the player first points in a run
// (Target::aimHeld), no longer at wherever the last page left the pointer.
inline constexpr std::uint32_t kRulesVersion = 4;

}  // namespace game
