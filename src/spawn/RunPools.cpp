/*
 * Before play begins, asks the engine to stock copies of the shapes, explosions and balls: fixed
 * counts per kind for the spawner's templates, and for the two ball templates a count worked out
 * from the balls the shooters own.
 */
#include "spawn/RunPools.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "spawn/DeployShapes.hpp"
#include "state/GameState.hpp"

namespace game {

void RunPools::start() {
  platform::Engine& e = engine();
  // A null template, or one that does not recycle its instances, is skipped here, so the lists
  // below may hold either.
  auto fill = [&e](const platform::GameObject* t, int count) {
    if (t && t->recyclesInstances()) e.prefill(*t, static_cast<std::size_t>(count));
  };
  if (spawner) {
    const DeployShapes& d = *spawner;
    for (const platform::GameObject* t :
         {d.Square, d.SquareMoney, d.Circle, d.Diamond, d.Triangle1, d.Triangle2, d.LargeCircle,
          d.Triangle3, d.Triangle4, d.Hexagon, d.Pentagon, d.LargeSquare, d.powerBall, d.freeze,
          d.speed, d.normalCircle})
      fill(t, kShapesPerKind);
    for (const platform::GameObject* t : d.explosions) fill(t, kExplosionsPerKind);
    for (const platform::GameObject* t : d.largeExplosions) fill(t, kExplosionsPerKind);
  }
  const GameState& g = gameState();
  const auto& pc = g.PlayerController;
  const int owned = pc.numberBalls + pc.leftNumberBalls + pc.rightNumberBalls;
  // The halving is an integer division and comes first, so an odd ball is dropped: 7 owned balls
  // give 7 + 3 + 24 = 34.
  const int balls = owned + owned / 2 * kSpareBallHalves + kSpareBalls;
  fill(g.Target.bullet, balls);
  fill(g.Target.powerBall, balls);
  e.reserveRoutines(kRoutines);
}

}  // namespace game
