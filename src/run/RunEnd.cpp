#include "run/RunEnd.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

namespace game {

bool RunEnd::over() const { return panel && panel->activeInHierarchy(); }

RunEnd* RunEnd::of(platform::Engine& engine) {
  // The canvas is one of the scene's first roots: the walk stops early.
  for (const auto& root : engine.roots()) {
    if (root->destroyPending()) continue;
    if (RunEnd* end = root->getComponent<RunEnd>()) return end;
  }
  return nullptr;
}

bool RunEnd::runOver(platform::Engine& engine) {
  const RunEnd* end = of(engine);
  return end && end->over();
}

}  // namespace game
