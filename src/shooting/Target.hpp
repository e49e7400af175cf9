#pragma once

#include <array>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"
#include "state/SkinKeys.hpp"

namespace platform {
class GameObject;
class Image;
class SpriteRenderer;
}  // namespace platform

namespace game {

// The main shooter, on the object that carries the game camera. Each frame it
// first runs the power-up flashes and timers, then turns toward the pointer
// and fires from the main stock whenever its interval has passed.
class Target : public platform::ComponentBase<Target> {
 public:
  static constexpr int kSkins = SkinKeys::kBalls;
  static constexpr float kShotDepthOffset = 0.02f;

  // Scene content (not owned).
  platform::GameObject* fireBall = nullptr;
  platform::GameObject* lineRenderer = nullptr;  // the aim line's object
  platform::GameObject* player = nullptr;        // the visible shooter; its position is the muzzle
  std::array<platform::GameObject*, kSkins> ballsColours{};
  std::array<platform::GameObject*, kSkins> powerBalls{};

  // Overlays flashed by the power-up states (screen images) and the danger
  // line picture in the field.
  platform::Image* blueImage = nullptr;
  platform::Image* yellowImage = nullptr;
  platform::Image* redImage = nullptr;
  platform::Image* damageImage = nullptr;
  platform::SpriteRenderer* line = nullptr;
  float flashSpeed = 1.0f;
  platform::Color flashColour{1.0f, 0.0f, 0.0f, 0.1f};
  platform::Color lineColour{1.0f, 0.2f, 0.2f, 1.0f};
  platform::Color redFade{1.0f, 0.1f, 0.1f, 0.35f};
  platform::Color yellowFade{1.0f, 0.9f, 0.1f, 0.3f};
  platform::Color blueFade{0.2f, 0.5f, 1.0f, 0.35f};

  void awake() override;
  void start() override;
  void update() override;

  // Until the player first points in this run, every shooter aims straight
  // up: the pointer then is wherever the last page left it (a menu tap, the
  // mouse at rest), which says nothing about where to shoot. Pointing is the
  // pointer leaving where it was as the run started; once pointed, the aim
  // follows the pointer for the rest of the run. Reads only the pointer, so
  // a replay's recorded pointer holds and lets go on the same frame.
  bool aimHeld() const;

  float fireRate() const { return fireRate_; }
  float nextFire() const { return nextFire_; }

 private:
  void powerUpStates();
  void aimAndFire();
  void fireBullet(platform::Vec2 direction, float rotationZ);
  void fireFireBall(platform::Vec2 direction, float rotationZ);

  platform::Routine ranWarningFunctionFalse();
  platform::Routine ranLerpFunctionFalse();
  platform::Routine powerBallDeactivate();
  platform::Routine deactivateSpeed();
  platform::Routine ranSpedFunctionFalse();
  platform::Routine deactivateFreeze();
  platform::Routine ranFrozenFunctionFalse();

  float fireRate_ = 0.2f;
  float nextFire_ = 0.0f;
  bool running_ = false;             // power-ball end timer pending
  bool ranWarningFunction_ = false;  // warning flash cool-down
  platform::Color missingOverlay_;   // stands in for an overlay the scene lacks
  mutable platform::Vec2 heldAt_;    // window pixels: the pointer in the run's first frame
  mutable bool heldAtSet_ = false;
  mutable bool held_ = false;  // aimHeld(), latched off at the first pointing
};

}  // namespace game
