/*
 * Fires one side's balls, with the differences between the sides supplied by traits(), whose
 * pointers lead into game-wide state. start copies the templates that Target::awake picks, so that
 * has to run first. update watches its slot for the power ball, then aims and fires.
 */
#include "shooting/SideShooter.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "shooting/AimPoint.hpp"
#include "shooting/BallMovement.hpp"
#include "state/GameState.hpp"
#include "state/PowerUpDurations.hpp"

namespace game {

void SideShooter::awake() { *traits().bullet = ball; }

void SideShooter::start() {
  GameState& g = gameState();
  fireRate_ = g.UpgradeMenu.fireInterval();
  *traits().bullet = g.Target.bullet;
  powerBall = g.Target.powerBall;
}

void SideShooter::update() {
  const SideShooterTraits t = traits();
  // running_ holds this to one timer while the power ball stays in the slot.
  if (*t.bullet == powerBall && !running_) {
    running_ = true;
    *t.bullet = powerBall;
    startRoutine(powerBallDeactivate());
  }
  platform::Vec2 d;
  if (!player || !AimPoint::offsetFromMuzzle(*this, *player, d)) return;
  const platform::Vec2 direction = AimPoint::RotateVector(d.normalized(), t.turnDegrees);
  if (*t.stock >= 1 && engine().time().time() > nextFireRight_) {
    nextFireRight_ = engine().time().time() + fireRate_;
    fire(direction);
  }
}

void SideShooter::fire(platform::Vec2 direction) {
  const SideShooterTraits t = traits();
  // Leaving before the stock is charged keeps the count right when no ball was made.
  if (!*t.bullet) return;
  platform::GameObject& shot = engine().instantiate(**t.bullet);
  if (auto* movement = shot.getComponent<BallMovement>()) movement->type = t.ballType;
  const platform::Vec3 p = player->position();
  shot.setPosition({p.x, p.y, p.z + 0.02f});
  if (auto* rb = shot.getComponent<platform::Rigidbody2D>()) rb->setVelocity(direction);
  *t.stock -= 1;
}

platform::Routine SideShooter::powerBallDeactivate() {
  co_await platform::wait(PowerUpDurations::kPowerBallSeconds);
  GameState& g = gameState();
  // Fire power is shared by the shooters, whereas the slot below belongs to this side alone.
  g.PlayerController.firePower = g.PlayerController.firePowerAlgorithm;
  *traits().bullet = g.Target.bulletPlaceHolder;
  running_ = false;
}

}  // namespace game
