#pragma once

#include "platform/core/Component.hpp"

namespace game {

class DeployShapes;

// Fills the engine's shelves at the run's start (Engine::prefill) with what
// the run spawns: the shapes and explosions the spawner copies and the balls
// of this run's skin, so a frame of the run does not allocate them. After
// every creation step of the scene, so the skin is known.
class RunPools : public platform::ComponentBase<RunPools> {
 public:
  // Of one kind of shape at once: the opening rows, and lines of a few
  // kinds each filling the field.
  static constexpr int kShapesPerKind = 48;
  // Of one explosion (the theme picks a few of each size for a run).
  static constexpr int kExplosionsPerKind = 4;
  // Balls beyond those the run's shooters own, in halves of what they own:
  // circles on the field give more, and the next volley leaves before the
  // last is home.
  static constexpr int kSpareBallHalves = 1;
  static constexpr int kSpareBalls = 24;
  // Routines waiting at once: a hit flash and a removal for every shape of a
  // full field (12 columns, 16 lines), and the run's own.
  static constexpr int kRoutines = 2 * 12 * 16 + 64;

  const DeployShapes* spawner = nullptr;  // not owned

  void start() override;
};

}  // namespace game
