/*
 * Carries a shape from its descent through ball hits to its removal. Each frame it sinks while
 * both descent switches in the game state are on. Ball contacts go to hitByBall, which takes hit
 * points, pays score and, once none are left, picks the reward by the object's tag. The power-up
 * branches raise flags and swap templates in the game state, and Target reads those flags in its
 * own update and runs the end timers. Removal is either immediate or left to a routine, so that an
 * animation has time to play.
 */
#include "shapes/Shape.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/PolygonCollider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "state/GameState.hpp"
#include "state/NumberAbbreviation.hpp"
#include "state/Saturating.hpp"

namespace game {

using platform::GameObject;

void Shape::awake() {
  // The ball picture inside a circle; a copy's own child, so looked up here
  // rather than kept from the template.
  if (GameObject* ball = gameObject().find("ball")) circle_ = ball->handle();
  // Also found here, not only at start: a shape spawned late in a frame can be
  // hit in the next frame's physics step, before its start step has run.
  findParts();
}

void Shape::findParts() {
  child_ = gameObject().find("ShapeText");
  anim_ = gameObject().getComponent<platform::Animator>();
  collider_ = gameObject().getComponent<platform::PolygonCollider2D>();
  renderer_ = gameObject().getComponent<platform::SpriteRenderer>();
  circleCollider_ = gameObject().getComponent<platform::CircleCollider2D>();
}

// Leaves health and destroyed_ alone: the spawner has set the hit points by now, and a ball may
// have struck before this step.
void Shape::start() {
  ranLostFunction = false;
  GameState& g = gameState();
  // Every shape that starts switches the descent back on for all shapes.
  g.Shape.moveDownEndGame = true;
  g.Shape.moveDown = true;
  waiting = true;
  findParts();
}

void Shape::update() {
  GameState& g = gameState();
  platform::Vec3 p = gameObject().position();
  if (g.Shape.moveDown && g.Shape.moveDownEndGame) {
    p = {p.x, p.y - moveSpeed_ * engine().time().deltaTime(), 0.0f};
    gameObject().setPosition(p);
  }
  // Tested after the move and outside the descent check, so a halted shape that sits low still
  // raises the warning each frame. Target clears the flag when it starts a flash.
  if (p.y <= kWarningHeight) g.Target.warning = true;
}

platform::Routine Shape::destroyAfter(float seconds) {
  co_await platform::wait(seconds);
  engine().destroy(gameObject());
}

// Ends the flash that hitByBall started. Only here does waiting become true again, so hits landing
// within the 0.35 seconds cost hit points but do not restart the flash.
platform::Routine Shape::deactivateAfter(float seconds) {
  co_await platform::wait(seconds);
  if (onHitAnim_) onHitAnim_->setEnabled(false);
  waiting = true;
  onHit = gameObject().find("onHitAnimation");
  if (onHit) onHit->setLocalScale({0.0f, 0.0f, 0.0f});
}

void Shape::onCollisionEnter(const platform::Collision& other) {
  GameState& g = gameState();
  if (other.compareTag("redLine")) {
    g.SceneTransition.gameOver = true;
    engine().time().setTimeScale(0.0f);
  }
  if (!other.compareTag("ball")) return;
  if (destroyed_) return;
  hitByBall();
}

void Shape::explode(GameObject* effect) {
  // A template slot may be empty; the shape then goes without an effect.
  if (!effect) return;
  const platform::Vec3 p = gameObject().position();
  GameObject& e = engine().instantiate(*effect);
  e.setPosition({p.x, p.y, kExplosionDepth});
}

void Shape::hideLabel() {
  child_ = gameObject().find("ShapeText");
  if (child_)
    if (auto* text = child_->getComponent<platform::TextMesh>()) text->setEnabled(false);
}

// Scores the hit points really removed. With health 5 and power 3, the first hit leaves 2 and
// scores 3; the second leaves -1 and scores only the 2 that remained, so the shape yields 5 in
// all.
void Shape::hitByBall() {
  GameState& g = gameState();
  const std::int32_t power = g.PlayerController.firePower;
  const std::int32_t before = health;
  health = Saturating::sub(before, power);
  // On the last hit this text can read zero or less; the branches that keep the object for a while
  // call hideLabel for that reason.
  if (child_)
    if (auto* text = child_->getComponent<platform::TextMesh>())
      text->text = NumberAbbreviation::AbbreviateNumber(static_cast<float>(health),
                                                        NumberAbbreviation::kShapeLabelThreshold);
  std::int32_t gain;
  if (health >= 1) {
    onHit = gameObject().find("onHitAnimation");
    onHitAnim_ = onHit ? onHit->getComponent<platform::Animator>() : nullptr;
    if (waiting) {
      if (onHitAnim_) onHitAnim_->setEnabled(true);
      waiting = false;
      startRoutine(deactivateAfter(kHitFlashSeconds));
    }
    gain = power;
  } else {
    gain = before;  // the hit points the shape had: health + power
  }
  g.GameManager.score = Saturating::add(g.GameManager.score, gain);
  if (health > 0) return;

  destroyed_ = true;
  const std::string& tag = gameObject().tag();
  if (tag == "circle") {
    if (GameObject* ball = circle_.get()) engine().destroy(*ball);
    circle_.reset();
    if (anim_) anim_->setEnabled(true);
    // The object stays for another 0.95 seconds, and without its collider it no longer deflects
    // balls during that time.
    if (circleCollider_) circleCollider_->setEnabled(false);
    hideLabel();
    startRoutine(destroyAfter(kRemoveDelay));
    explode(explosion);
    if (g.Target.bullet) {
      GameObject& ball = engine().instantiate(*g.Target.bullet);
      ball.setPosition(gameObject().position());
      if (auto* rb = ball.getComponent<platform::Rigidbody2D>())
        rb->setVelocity(platform::Vec2{0.0f, -1.0f} * kReleasedBallSpeed);
    }
    // Only the total grows here. The new ball is in flight, so the stock in hand waits until it is
    // collected.
    g.PlayerController.numberBalls = Saturating::add(g.PlayerController.numberBalls, 1);
  } else if (tag == "powerball") {
    explode(explosion);
    g.Target.isPower = true;
    platform::Log::debug({platform::objectName(g.Target.bulletPlaceHolder), "phder is "});
    // All three shooters switch at once. bulletPlaceHolder keeps the normal ball, which
    // Target::powerBallDeactivate puts back later.
    g.Target.bullet = g.TargetLeft.bullet = g.TargetRight.bullet = g.Target.powerBall;
    // Doubles the base value, not the current one, so a second power ball does not stack: a base
    // of 3 gives 6 both times.
    g.PlayerController.firePower = Saturating::mul(2, g.PlayerController.firePowerAlgorithm);
    engine().destroy(gameObject());
  } else if (tag == "freeze") {
    explode(explosion);
    g.Shape.moveDown = false;
    g.DeployShapes.running = false;
    // Target::powerUpStates reacts to this flag with the overlay flash and the end timer.
    g.Target.frozen = true;
    engine().destroy(gameObject());
  } else if (tag == "speed") {
    explode(explosion);
    g.GameManager.deactivateSpeed = true;
    g.Target.spedUp = true;
    engine().destroy(gameObject());
  } else if (tag == "money") {
    if (!g.SceneTransition.muted)
      if (platform::AudioSource* source = g.Target.audioSource.get()) source->play();
    explode(explosion);
    // Money from an edited save may sit at the top of the range: hold, never wrap.
    g.SceneTransition.money = Saturating::add(g.SceneTransition.money, 1);
    if (anim_) anim_->setEnabled(true);
    if (collider_) collider_->setEnabled(false);
    hideLabel();
    startRoutine(destroyAfter(kRemoveDelay));
  } else {
    if (anim_) anim_->setEnabled(true);
    if (collider_) collider_->setEnabled(false);
    hideLabel();
    if (tag == "Large") {
      explode(largeExplosion);
      startRoutine(destroyAfter(kLargeRemoveDelay));
    } else {
      explode(explosion);
      startRoutine(destroyAfter(kRemoveDelay));
    }
  }
}

}  // namespace game
