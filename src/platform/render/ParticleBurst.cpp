/*
 * Runs a one-shot particle effect: start() fills the list from index arithmetic alone, update()
 * moves, slows and spins each particle, then destroys the owning object once age_ reaches
 * lifetime. remaining() turns the same age into a factor from 1 down to 0. renewFrom() empties the
 * list, so start() must run again before a reused burst has particles.
 */
#include "platform/render/ParticleBurst.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

namespace platform {

Component* ParticleBurst::renewFrom(const Component& original) {
  const auto& o = static_cast<const ParticleBurst&>(original);
  color = o.color;
  count = o.count;
  speed = o.speed;
  size = o.size;
  lifetime = o.lifetime;
  sortingOrder = o.sortingOrder;
  particles_.clear();
  age_ = 0.0f;
  return this;
}

void ParticleBurst::reserveAhead() {
  particles_.reserve(static_cast<std::size_t>(std::max(count, 0)));
}

void ParticleBurst::start() {
  particles_.clear();
  age_ = 0.0f;
  // Evenly spread with a fixed jitter pattern: no draw from the shared
  // generator, so effects never change a seeded run.
  for (int i = 0; i < count; ++i) {
    // The jitter is at most 0.37 * 4 / 5, about 0.3 of a step, so neighbours keep their order
    // round the circle.
    const float a = 6.2831853f * (i + 0.37f * static_cast<float>((i * 7) % 5) / 5.0f) / count;
    const float v = speed * (0.55f + 0.45f * static_cast<float>((i * 13) % 7) / 6.0f);
    particles_.push_back({{0, 0},
                          {v * std::cos(a), v * std::sin(a)},
                          size * (0.6f + 0.4f * static_cast<float>((i * 5) % 3) / 2.0f),
                          static_cast<float>(i * 37 % 90)});
  }
}

void ParticleBurst::update() {
  const float dt = engine().time().deltaTime();
  age_ += dt;
  // Exponential decay multiplies up across frames, so velocity after a given time does not depend
  // on the frame rate.
  const float drag = std::exp(-3.0f * dt);
  for (auto& p : particles_) {
    p.offset = p.offset + p.velocity * dt;
    p.velocity = p.velocity * drag;
    p.spin += 240.0f * dt;
  }
  if (age_ >= lifetime) engine().destroy(gameObject());
}

float ParticleBurst::remaining() const {
  // Keeps the division below from meeting a zero lifetime.
  if (lifetime <= 0.0f) return 0.0f;
  const float r = 1.0f - age_ / lifetime;
  return r < 0.0f ? 0.0f : r;
}

}  // namespace platform
