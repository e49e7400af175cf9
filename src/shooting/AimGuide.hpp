#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {
class GameObject;
class LineRenderer;
}  // namespace platform

namespace game {

// The aim line's guide: the dashed line runs from the muzzle to where the
// next ball would first touch a wall or a shape, a ghost ball marks the spot
// and a short stub shows which way it bounces. PhysicsWorld::castBall (the
// ball solver's own circle cast) finds the contact, with the radius and layer
// of the ball the shooter fires now, so the guide is where the ball goes (against the field as it
// stands; shapes move on meanwhile). It follows the aim line's rotation, which
// the main shooter sets after its clamp. With the setting off
// (Settings::aimGuide) the line keeps its plain length. On the main shooter's
// object, after the shooter.
class AimGuide : public platform::ComponentBase<AimGuide> {
 public:
  static constexpr float kStart = 0.25f;        // world units from the muzzle where the line starts
  static constexpr float kPlainLength = 3.6f;   // the line without the guide
  static constexpr float kStub = 0.9f;          // the part after the bounce
  static constexpr float kMaxDistance = 14.0f;  // farther than any wall or shape

  platform::LineRenderer* line = nullptr;  // on the aim line's object; not owned
  platform::GameObject* muzzle = nullptr;  // not owned
  platform::GameObject* marker = nullptr;  // a ghost ball at the contact; optional, not owned
  bool on = true;  // the player's setting (Settings::aimGuide), set by the scene

  void update() override;

  // Which way a ball leaves a surface: the solver's bounce for a ball fresh
  // from the shooter (it steepens only balls that have flown level for a
  // while), a mirror about the normal. Unit vectors.
  static platform::Vec2 bounce(platform::Vec2 direction, platform::Vec2 normal);

  // The last guide: distance to the first contact, 0 when nothing is hit.
  float contactDistance() const { return contact_; }

 private:
  void plain();
  float contact_ = 0.0f;
};

}  // namespace game
