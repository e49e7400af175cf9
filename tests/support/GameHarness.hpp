#pragma once

#include <functional>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "scenes/SceneRegistry.hpp"
#include "state/GameState.hpp"
#include "support/TempStorage.hpp"

namespace testing_support {

// A headless engine with the game's scenes and a freshly reset game-wide
// record; the record is reset again on the way out, since it points at
// templates that die with the engine.
class GameHarness {
 public:
  GameHarness() {
    game::gameState().reset();
    scenes::SceneRegistry::registerAll(engine);
  }
  ~GameHarness() {
    engine.unloadScene();
    game::gameState().reset();
  }
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  void load(int scene) { engine.loadSceneNow(scene); }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  // A finger pressed for one frame and lifted in the next, in window pixels.
  void tap(platform::Vec2 at, int finger = 0) {
    engine.input().fingerDown(finger, at);
    frames(1);
    engine.input().fingerUp(finger, at);
    frames(1);
  }
  // Whether the object at path exists and is active with all its parents.
  bool shown(const char* path) const {
    const platform::GameObject* o = engine.find(path);
    return o && o->activeInHierarchy();
  }
  template <typename T>
  std::vector<T*> all() {
    std::vector<T*> found;
    engine.forEachObject([&](platform::GameObject& o) {
      if (o.destroyPending()) return;
      if (T* c = o.getComponent<T>()) found.push_back(c);
    });
    return found;
  }

  // The private storage directory of this harness: empty at first, removed
  // after the engine, so no test reads or writes a real player's save file.
  TempStorage storage;
  platform::Engine engine;
};

}  // namespace testing_support
