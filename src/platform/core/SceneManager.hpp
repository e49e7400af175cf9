#pragma once

#include <functional>
#include <map>
#include <optional>

namespace platform {

class Engine;

// Scenes by build number. A builder creates the scene's objects through the
// engine; the engine runs it at the end of the frame in which a load was
// asked for, after every object and routine of the old scene has ended.
class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;

  void registerScene(int buildIndex, Builder builder) {
    builders_[buildIndex] = std::move(builder);
  }
  bool has(int buildIndex) const { return builders_.count(buildIndex) != 0; }
  // Asks for a load at the end of this frame; a later call in the same frame wins.
  void load(int buildIndex) { pending_ = buildIndex; }
  // Build number of the scene on screen; -1 before the first load.
  int activeScene() const { return active_; }

  // Engine side.
  std::optional<int> takePending() { return std::exchange(pending_, std::nullopt); }
  const Builder* builder(int buildIndex) const {
    auto it = builders_.find(buildIndex);
    return it == builders_.end() ? nullptr : &it->second;
  }
  void setActive(int buildIndex) { active_ = buildIndex; }

 private:
  std::map<int, Builder> builders_;
  std::optional<int> pending_;
  int active_ = -1;
};

}  // namespace platform
