#pragma once

#include <string>

#include "platform/core/Component.hpp"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

namespace game {

// A small, quiet line on every page and in the game while progress is not
// being saved: "Progress is not being saved: <reason>", the reason from
// GameState.SaveSystem.problem. Hidden while saves work. Polls the record
// every frame; the text is only rebuilt when the reason changes.
class SaveMarker : public platform::ComponentBase<SaveMarker> {
 public:
  static constexpr const char* kPrefix = "Progress is not being saved: ";

  // Scene content, not owned: the object holding the Label, shown and
  // hidden here (a child, so this component keeps running while it hides).
  platform::GameObject* marker = nullptr;
  platform::Label* label = nullptr;

  void start() override;
  void update() override;

 private:
  void show();

  std::string shown_;  // the reason on screen; empty while hidden
};

}  // namespace game
