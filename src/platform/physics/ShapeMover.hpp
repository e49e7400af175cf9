#pragma once

#include <box2d/b2_math.h>

class b2Body;

namespace platform {

// Puts a kinematic body moved by its transform (a shape that descends a
// little every frame) at a new pose, as b2Body::SetTransform does, but keeps
// its broad-phase boxes from expiring all together. Box2D's boxes reach only
// 0.1 m past a still body, so hundreds of shapes that move as one would leave
// them in the same step, every 25 steps, and be re-inserted at once. Here a
// box about to be left is renewed reaching ahead of the motion to a line of
// its proxy's own lattice (lines 0.28 m apart, shifted by a share that
// differs from proxy to proxy), so a field moving as one renews a few boxes
// a step, and one that stops or turns back finds them at scattered
// distances behind. The same moves build the same tree: seeded runs stay
// repeatable.
//
// Units: metres, radians. Not inside a Box2D callback.
class ShapeMover {
 public:
  static void moveTo(b2Body& body, b2Vec2 position, float angle);
};

}  // namespace platform
