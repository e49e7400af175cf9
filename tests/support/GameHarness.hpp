#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Storage.hpp"
#include "scenes/SceneRegistry.hpp"
#include "state/GameState.hpp"

namespace testing_support {

// A headless engine with the game's scenes and a freshly reset game-wide
// record; the record is reset again on the way out, since it points at
// templates that die with the engine.
class GameHarness {
 public:
  GameHarness() : dataDir(freshDataDir()) {
    platform::Storage::setDirectory(dataDir);
    game::gameState().reset();
    scenes::SceneRegistry::registerAll(engine);
  }
  ~GameHarness() {
    engine.unloadScene();
    game::gameState().reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  void load(int scene) { engine.loadSceneNow(scene); }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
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
  // at the end, so no test reads or writes a real player's save file.
  const std::filesystem::path dataDir;
  platform::Engine engine;

 private:
  static std::filesystem::path freshDataDir() {
    static int count = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("shapefall-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }
};

}  // namespace testing_support
