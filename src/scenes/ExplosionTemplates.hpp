#pragma once

#include "spawn/DeployShapes.hpp"

namespace platform {
class GameObject;
class TemplateStore;
}  // namespace platform

namespace scenes {

// Particle bursts: 22 small and 22 large ones in theme order (index i has the
// colour the themes pair with i), plus one for each power-up. They remove
// themselves when done.
class ExplosionTemplates {
 public:
  static constexpr int kCount = game::DeployShapes::kExplosions;
  static void ensure(platform::TemplateStore& store);
  static platform::GameObject* small(platform::TemplateStore& store, int index);
  static platform::GameObject* large(platform::TemplateStore& store, int index);
  // Reduce motion: with show false every burst keeps its object and its time
  // (the game plays the same) but throws no particles.
  static void showBursts(platform::TemplateStore& store, bool show);
};

}  // namespace scenes
