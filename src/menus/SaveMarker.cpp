#include "menus/SaveMarker.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Label.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"

namespace game {

void SaveMarker::start() { show(); }

void SaveMarker::update() {
  // A save that failed on the writer's thread shows from this frame, not
  // from the next save.
  SaveSystem::Poll();
  if (gameState().SaveSystem.problem != shown_) show();
}

void SaveMarker::show() {
  shown_ = gameState().SaveSystem.problem;
  if (!shown_.empty()) platform::Log::info(std::string("save marker: ") + kPrefix + shown_);
  if (label) label->text = shown_.empty() ? std::string() : kPrefix + shown_;
  if (marker) marker->setActive(!shown_.empty());
}

}  // namespace game
