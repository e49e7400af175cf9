/*
 * Fills a template store with the explosion objects once and hands them out by index. The lookups
 * and the particle switch call ensure() themselves, so callers need no set-up step. The switch
 * edits the stored templates in place, so its effect stays until the next call sets it the other
 * way.
 */
#include "scenes/ExplosionTemplates.hpp"

#include <memory>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/TemplateStore.hpp"
#include "platform/render/ParticleBurst.hpp"
#include "sound/StartSound.hpp"
#include "spawn/DeployShapes.hpp"

namespace scenes {

using platform::GameObject;

namespace {

// Both the building of a template and the switching back on of its particles take the count from
// here, as the switch overwrites the stored number.
int particles(bool large) { return large ? 28 : 14; }

std::unique_ptr<GameObject> burst(const std::string& name, platform::Color color, bool large,
                                  bool sounds = true) {
  auto o = std::make_unique<GameObject>(name);
  o->setRecyclesInstances(true);
  // A shape's break sounds with its burst; a power-up's start has its own.
  if (sounds)
    o->addComponent<game::StartSound>().cue =
        large ? game::SoundCue::BigShapeBreak : game::SoundCue::Break;
  auto& b = o->addComponent<platform::ParticleBurst>();
  b.color = color;
  b.count = particles(large);
  b.speed = large ? 3.4f : 2.2f;
  b.size = large ? 0.13f : 0.085f;
  b.lifetime = large ? 0.8f : 0.55f;
  return o;
}

}  // namespace

void ExplosionTemplates::ensure(platform::TemplateStore& store) {
  // One name stands for the whole set, since all templates are added in the same call. Without
  // this test every lookup would add them again.
  if (store.find("explosion0")) return;
  for (int i = 0; i < kCount; ++i) {
    store.add(burst("explosion" + std::to_string(i), game::DeployShapes::explosionColor(i), false));
    store.add(
        burst("largeExplosion" + std::to_string(i), game::DeployShapes::explosionColor(i), true));
  }
  // Power-up bursts are built large, with 28 particles, but silent here.
  store.add(burst("explosionPower", platform::Color::rgb255(255, 80, 60), true, false));
  store.add(burst("explosionFreeze", platform::Color::rgb255(90, 180, 255), true, false));
  store.add(burst("explosionSpeed", platform::Color::rgb255(255, 225, 50), true, false));
}

platform::GameObject* ExplosionTemplates::small(platform::TemplateStore& store, int index) {
  ensure(store);
  // Index 3 gives "explosion3"; an index outside 0 to kCount - 1 gives a name that ensure() never
  // adds.
  return store.find("explosion" + std::to_string(index));
}

platform::GameObject* ExplosionTemplates::large(platform::TemplateStore& store, int index) {
  ensure(store);
  return store.find("largeExplosion" + std::to_string(index));
}

void ExplosionTemplates::showBursts(platform::TemplateStore& store, bool show) {
  ensure(store);
  auto set = [show](GameObject* o, bool large) {
    // A missing object or one without a burst is skipped. Only the count changes, so the lifetime
    // stays at 0.8 or 0.55.
    if (auto* b = o ? o->getComponent<platform::ParticleBurst>() : nullptr)
      b->count = show ? particles(large) : 0;
  };
  for (int i = 0; i < kCount; ++i) {
    set(small(store, i), false);
    set(large(store, i), true);
  }
  // These were built as large, so the same flag is needed to bring back their 28 particles.
  for (const char* name : {"explosionPower", "explosionFreeze", "explosionSpeed"})
    set(store.find(name), true);
}

}  // namespace scenes
