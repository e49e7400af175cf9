/*
 * Runs the main shooter and the clock of the power-ups. awake picks the ball templates for the
 * chosen skin, and start resets the run's flags, stocks and aim hold. Each update then first
 * handles flags that shapes have raised in the game state, starting flashes and end timers, and
 * afterwards aims and perhaps fires. The routines at the end clear those flags again after their
 * waits, which is what allows the next flash or timer to start.
 */
#include "shooting/Target.hpp"

#include <cmath>
#include <numbers>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SimMath.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "shooting/AimPoint.hpp"
#include "shooting/BallMovement.hpp"
#include "state/GameState.hpp"
#include "state/PowerUpDurations.hpp"
#include "state/SkinKeys.hpp"

namespace game {

using platform::Color;

void Target::awake() {
  GameState& g = gameState();
  // A first value only; start replaces it with the upgraded interval.
  fireRate_ = g.UpgradeMenu.fireSpeedValues[0];
  const std::string current = g.SceneTransition.currBall.value_or("none");
  platform::Log::debug("selected ball is " + current);
  bool found = false;
  for (int i = 0; i < kSkins; ++i)
    if (g.SceneTransition.currBall && current == SkinKeys::kBallKeys[i]) {
      g.Target.bullet = ballsColours[i];
      g.Target.powerBall = powerBalls[i];
      found = true;
      break;
    }
  // An unknown key keeps the last run's templates; on the first run there
  // are none, and the shooter would have nothing to fire all run: take the
  // first skin instead.
  if (!found && !g.Target.bullet) {
    g.Target.bullet = ballsColours[0];
    g.Target.powerBall = powerBalls[0];
  }
  // Must follow the choice above: this is the ball that powerBallDeactivate restores when a power
  // ball runs out.
  g.Target.bulletPlaceHolder = g.Target.bullet;
}

void Target::start() {
  setEnabled(true);
  GameState& g = gameState();
  auto& t = g.Target;
  t.isPower = t.warning = t.firedFireBall = t.spedUp = t.runningSpeed = t.ranSped = t.ranLerp =
      t.frozen = t.runningFrozen = t.ranFrozen = false;
  auto& pc = g.PlayerController;
  // Stock in hand and total both begin at the upgraded count; firing lowers only the stock.
  pc.balls = pc.numberBalls = pc.ballsAlgorithm;
  pc.rightBalls = pc.rightNumberBalls = pc.rightBallsAlgorithm;
  pc.leftBalls = pc.leftNumberBalls = pc.leftBallsAlgorithm;
  fireRate_ = g.UpgradeMenu.fireInterval();
  if (auto* source = gameObject().getComponent<platform::AudioSource>())
    t.audioSource = gameObject().handleOf(source);
  engine().audio().setPaused(g.SceneTransition.muted);
  // The hold is armed here, but its reference point is taken at the first aimHeld call.
  held_ = true;
  heldAtSet_ = false;
}

bool Target::aimHeld() const {
  // The pointer of the run's first frame, not of the start step: that frame's
  // input is the first a replay holds, so a watched run lets go where the
  // live one did.
  const platform::Vec2 pointer = engine().input().pointerPosition();
  if (!heldAtSet_) {
    heldAt_ = pointer;
    heldAtSet_ = true;
  }
  // The first call can't release the hold, since it compares the pointer with itself. After that
  // one pixel is enough: from (300, 500) to (301, 500) lets go, and moving back does not hold
  // again.
  if (held_ && pointer != heldAt_) held_ = false;
  return held_;
}

void Target::update() {
  powerUpStates();
  aimAndFire();
}

void Target::powerUpStates() {
  GameState& g = gameState();
  auto& t = g.Target;
  // The fraction of the way to transparent covered in this frame: with flashSpeed 1 and a 0.02
  // second frame, 2 percent of what is left.
  const float f = flashSpeed * engine().time().deltaTime();
  auto fade = [f](Color& c) { c = Color::lerp(c, Color::transparent(), f); };
  // Always yields a colour that can be written, so the callers need no null check; overlays that
  // are absent share one dummy.
  auto colourOf = [this](platform::Image* image) -> Color& {
    return image ? image->color : missingOverlay_;
  };

  // Low shapes raise the warning every frame, so the cool-down limits the flash to one per half
  // second. A warning raised meanwhile stays set and flashes once the cool-down ends.
  if (t.warning && !ranWarningFunction_) {
    ranWarningFunction_ = true;
    startRoutine(ranWarningFunctionFalse());
    colourOf(damageImage) = flashColour;
    if (line) line->color = lineColour;
    t.warning = false;
  } else {
    if (line) fade(line->color);
    fade(colourOf(damageImage));
  }

  // A state's overlay flashes when its cool-down is over and fades between.
  auto flash = [&](bool on, bool& coolingDown, platform::Routine (Target::*coolDown)(),
                   platform::Image* image, Color colour) {
    // coolingDown refers to a flag in the game state that the routine clears after 1.2 seconds, so
    // the overlay keeps flashing at about that pace while the state lasts.
    if (on && !coolingDown) {
      coolingDown = true;
      startRoutine((this->*coolDown)());
      colourOf(image) = colour;
    } else {
      fade(colourOf(image));
    }
  };
  // One end timer per state, however often the state is raised meanwhile.
  auto timer = [&](bool on, bool& pending, platform::Routine (Target::*end)()) {
    // pending is cleared only when the timer ends, so collecting the same power-up again in the
    // meantime does not extend it.
    if (on && !pending) {
      pending = true;
      startRoutine((this->*end)());
    }
  };
  flash(t.isPower, t.ranLerp, &Target::ranLerpFunctionFalse, redImage, redFade);
  timer(t.isPower, running_, &Target::powerBallDeactivate);
  timer(t.spedUp, t.runningSpeed, &Target::deactivateSpeed);
  flash(t.spedUp, t.ranSped, &Target::ranSpedFunctionFalse, yellowImage, yellowFade);
  timer(t.frozen, t.runningFrozen, &Target::deactivateFreeze);
  flash(t.frozen, t.ranFrozen, &Target::ranFrozenFunctionFalse, blueImage, blueFade);
}

void Target::aimAndFire() {
  GameState& g = gameState();
  platform::Vec2 d;
  // The null test must come first because player is dereferenced in the call. Without a camera d
  // is never filled, and neither aim nor shot happens.
  if (!player || !AimPoint::offsetFromMuzzle(*this, *player, d)) return;
  const float rotationZ = platform::SimMath::atan2(d.y, d.x) * (180.0f / std::numbers::pi_v<float>);
  if (lineRenderer) lineRenderer->setRotation(rotationZ);
  const platform::Vec2 direction = d.normalized();
  if (!g.Target.firedFireBall) g.Target.firedFireBall = true;
  if (g.PlayerController.balls >= 1 && engine().time().time() > nextFire_) {
    // Counted from now, not from the last due time, so a slow frame is not followed by a burst. A
    // shot at 10.0 with an interval of 0.2 allows the next one after 10.2.
    nextFire_ = engine().time().time() + fireRate_;
    fireBullet(direction, rotationZ);
  }
}

// Relies on aimAndFire having checked player.
void Target::fireBullet(platform::Vec2 direction, float rotationZ) {
  GameState& g = gameState();
  // Without a template nothing is fired and the stock stays as it is.
  if (!g.Target.bullet) return;
  platform::GameObject& ball = engine().instantiate(*g.Target.bullet);
  // Marks the copy so that BallMovement returns it to the main stock when it is collected.
  if (auto* movement = ball.getComponent<BallMovement>()) movement->type = BallMovement::kMainBall;
  const platform::Vec3 p = player->position();
  ball.setPosition({p.x, p.y, p.z + kShotDepthOffset});
  ball.setRotation(rotationZ);
  // A unit vector sets only the direction; BallMovement::update scales it to the ball's real
  // speed.
  if (auto* rb = ball.getComponent<platform::Rigidbody2D>()) rb->setVelocity(direction);
  g.PlayerController.balls -= 1;
}

// Nothing in the game launches a fire ball; kept so the type-3 path of the
// balls has its source.
void Target::fireFireBall(platform::Vec2 direction, float rotationZ) {
  if (!fireBall) return;
  platform::GameObject& ball = engine().instantiate(*fireBall);
  if (auto* movement = ball.getComponent<BallMovement>()) movement->type = BallMovement::kFireBall;
  const platform::Vec3 p = player->position();
  ball.setPosition({p.x, p.y + 1.0f, p.z});
  ball.setRotation(rotationZ);
  if (auto* rb = ball.getComponent<platform::Rigidbody2D>()) rb->setVelocity(direction);
}

platform::Routine Target::ranWarningFunctionFalse() {
  co_await platform::wait(0.5f);
  ranWarningFunction_ = false;
}

platform::Routine Target::ranLerpFunctionFalse() {
  co_await platform::wait(1.2f);
  gameState().Target.ranLerp = false;
}

// Puts back only the main shooter's template, although the power ball changed all three slots.
// firePower is shared, so the damage of the side shooters' balls drops here too.
platform::Routine Target::powerBallDeactivate() {
  platform::Log::debug("entered");
  co_await platform::wait(PowerUpDurations::kPowerBallSeconds);
  GameState& g = gameState();
  platform::Log::debug("deacivating powerball");
  platform::Log::debug(
      {platform::objectName(g.Target.bulletPlaceHolder), "bullet place holder is "});
  g.PlayerController.firePower = g.PlayerController.firePowerAlgorithm;
  g.Target.bullet = g.Target.bulletPlaceHolder;
  // State and pending flag fall together, with no wait between them, so the next power ball starts
  // a fresh timer.
  g.Target.isPower = false;
  running_ = false;
}

platform::Routine Target::deactivateSpeed() {
  co_await platform::wait(PowerUpDurations::kSpeedUpSeconds);
  gameState().Target.spedUp = false;
  gameState().Target.runningSpeed = false;
}

platform::Routine Target::ranSpedFunctionFalse() {
  co_await platform::wait(1.2f);
  gameState().Target.ranSped = false;
}

platform::Routine Target::deactivateFreeze() {
  co_await platform::wait(PowerUpDurations::kFreezeSeconds);
  gameState().Target.frozen = false;
  gameState().Target.runningFrozen = false;
}

platform::Routine Target::ranFrozenFunctionFalse() {
  co_await platform::wait(1.2f);
  gameState().Target.ranFrozen = false;
}

}  // namespace game
