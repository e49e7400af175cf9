#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

namespace game {

class googleads;

// Shows whether the revive panel's video button can play a video: bright
// with "REVIVE" while a video is loaded, dimmed with "No video" otherwise,
// and the panel's line under the title says why (no videos in this game, the
// video still loading, or closed before its end: it is shown once). It sits on
// an object that stays active, so the button is right in the first frame the
// panel shows. The button keeps taking presses either way: a press on a
// dimmed button must not count as the tap that gives the revive up.
class ReviveButton : public platform::ComponentBase<ReviveButton> {
 public:
  static constexpr const char* kReady = "REVIVE";
  static constexpr const char* kUnavailable = "No video";
  // The reason line, one per googleads::VideoState.
  static constexpr const char* kReadyReason = "Watch a short video to clear the field";
  static constexpr const char* kLoadingReason = "The video is still loading";
  static constexpr const char* kWatchedReason = "The video was closed early";
  static constexpr const char* kNoneReason = "No videos in this version";

  googleads* ads = nullptr;                // not owned; set in the scene
  platform::GameObject* button = nullptr;  // with an Image and a "caption" Label
  platform::Label* reason = nullptr;       // the line that says why; may be null
  // The button's fill and caption colours in the two states; set in the scene.
  platform::Color readyColour{0.18f, 0.8f, 0.44f, 1.0f};
  platform::Color unavailableColour{0.17f, 0.19f, 0.31f, 1.0f};
  platform::Color readyText{1.0f, 1.0f, 1.0f, 1.0f};
  platform::Color unavailableText{0.55f, 0.58f, 0.73f, 1.0f};

  void start() override { refresh(); }
  void update() override { refresh(); }

 private:
  void refresh();
};

}  // namespace game
