#include "menus/SaveMarker.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Label.hpp"
#include "state/GameState.hpp"

namespace game {

void SaveMarker::start() { show(); }

void SaveMarker::update() {
  if (gameState().SaveSystem.problem != shown_) show();
}

void SaveMarker::show() {
  shown_ = gameState().SaveSystem.problem;
  if (!shown_.empty()) platform::Log::info(std::string("save marker: ") + kPrefix + shown_);
  if (label) label->text = shown_.empty() ? std::string() : kPrefix + shown_;
  if (marker) marker->setActive(!shown_.empty());
}

}  // namespace game
