#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"

namespace platform {
class GameObject;
class SpriteRenderer;
}  // namespace platform

namespace game {

class RunBest;

// The game scene's sounds for what the run's components only record in the
// game-wide state: it watches, frame by frame, the score (a hit), the balls
// in hand (a launch), the power-up flags (start and end), the danger line's
// glow (the warning flash) and the two end-of-run panels. It changes nothing.
class RunSounds : public platform::ComponentBase<RunSounds> {
 public:
  // Scene content, not owned; each may be missing.
  const platform::SpriteRenderer* dangerGlow = nullptr;
  const platform::GameObject* revivePanel = nullptr;
  const platform::GameObject* gameOverPanel = nullptr;
  const RunBest* best = nullptr;

  // Builds every cue's clip, so that the first of each in the run does not
  // synthesise (and allocate) it in a frame.
  void start() override;
  void update() override;

 private:
  struct Seen {
    std::int32_t score = 0;
    std::int32_t inHand = 0;
    bool power = false, speed = false, freeze = false;
    float glow = 0.0f;
    bool revive = false, over = false;
  };
  Seen look() const;

  Seen last_;
  bool primed_ = false;  // the first frame only records what it sees
};

}  // namespace game
