#pragma once

#include "platform/core/Component.hpp"

namespace platform {
class GameObject;
}

namespace game {

// The pause menu: a tap that begins on it, not over a selected widget,
// resumes the run at time scale 1 with the main shooter on.
class MyPauseMenu : public platform::ComponentBase<MyPauseMenu> {
 public:
  // Scene content, not owned. camera carries Target; gameCanvas is kept for
  // the scene's wiring only.
  platform::GameObject* camera = nullptr;
  platform::GameObject* gameCanvas = nullptr;

  void update() override;
  // Back to the run: time scale 1, the main shooter on, the menu hidden.
  void resume();
  // True only when finger fingerId is over a widget and some widget is
  // selected.
  bool IsPointerOverGameObject(int fingerId) const;

 private:
  platform::GameObject* child = nullptr;
};

}  // namespace game
