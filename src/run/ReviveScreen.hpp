#pragma once

#include <vector>

#include "platform/core/Component.hpp"

namespace platform {
class GameObject;
}

namespace game {

// The revive panel: offers one revive per run through a rewarded video. A
// tap that begins outside a selected widget gives the revive up and shows
// the game-over panel; revive() clears the lower field and lets the run go
// on when the video's reward arrives.
class ReviveScreen : public platform::ComponentBase<ReviveScreen> {
 public:
  // Objects with these tags are cleared by a revive, in this order.
  static constexpr const char* kTags[] = {"shape",     "circle", "money", "freeze",
                                          "powerball", "speed",  "Large"};
  static constexpr float kClearBelowY = 4.0f;   // world units, inclusive
  static constexpr float kExplosionZ = -5.39f;  // in front of the field

  // Scene content, not owned.
  platform::GameObject* gameOverPanel = nullptr;
  platform::GameObject* explosion = nullptr;  // wiring only
  platform::GameObject* camera = nullptr;     // carries the three shooters
  platform::GameObject* canvas = nullptr;     // its child "Game" shows again

  void update() override;
  void revive();
  // Gives the revive up: the panel goes, the game-over panel shows (a tap
  // beside the button, or the back key).
  void giveUp();
  // True only when finger fingerId is over a widget and some widget is
  // selected.
  bool IsPointerOverGameObject(int fingerId) const;

 private:
  std::vector<platform::GameObject*> myObjects;
  platform::GameObject* child = nullptr;
};

}  // namespace game
