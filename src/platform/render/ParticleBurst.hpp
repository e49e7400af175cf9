#pragma once

#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {

// A burst of small squares flying outward from the object, slowing and fading;
// the object destroys itself when the last particle is gone. Effects only:
// its randomness never touches the game's shared draws' order.
class ParticleBurst : public ComponentBase<ParticleBurst> {
 public:
  struct Particle {
    Vec2 offset;    // from the object's position, world units
    Vec2 velocity;  // world units per second
    float size;     // world units
    float spin;     // degrees
  };

  Color color{1, 1, 1, 1};
  int count = 14;
  float speed = 2.2f;     // initial speed, world units per second
  float size = 0.09f;     // particle edge, world units
  float lifetime = 0.6f;  // seconds of game time
  int sortingOrder = 20;

  // Room for count particles.
  void reserveAhead() override;
  void start() override;
  void update() override;
  // Assigns: the particles keep their buffer.
  Component* renewFrom(const Component& original) override;
  const std::vector<Particle>& particles() const { return particles_; }
  // 1 at the start, 0 at the end.
  float remaining() const;

 private:
  std::vector<Particle> particles_;
  float age_ = 0.0f;
};

}  // namespace platform
