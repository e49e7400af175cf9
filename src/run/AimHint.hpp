#pragma once

#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {
class GameObject;
class Image;
class Label;
}  // namespace platform

namespace game {

// The first run's hint: "Move to aim" ("Drag to aim" where the player uses
// fingers) and a hand swaying sideways where it was built, on the held aim
// straight above the words (never over them or the ball count, wherever the
// pointer was left), until the player first aims (the pointer moves kAimDistance canvas
// pixels, or a finger goes down). The press that started the run (the PLAY
// tap, still lifting when the run's first frame comes) is not an aim. Then it fades out
// and the settings file remembers it (Settings::aimHintShown), so it never
// shows again. On a profile that has seen it, it hides itself at start.
class AimHint : public platform::ComponentBase<AimHint> {
 public:
  static constexpr float kAimDistance = 40.0f;  // canvas pixels
  static constexpr float kFadeSeconds = 0.4f;
  static constexpr float kTipAbove = 20.0f;  // canvas pixels from the finger's centre to its tip

  // Scene content, not owned: the hand, a child of this object, built with
  // its fingertip at the centre of its own widget; its children move with it.
  platform::GameObject* hand = nullptr;
  // The hint's words, set to the device's at start.
  platform::Label* text = nullptr;
  static constexpr const char* kMouseWords = "Move to aim";
  static constexpr const char* kTouchWords = "Drag to aim";

  void start() override;
  void update() override;

  bool aimed() const { return aimed_; }

 private:
  void setAlpha(float alpha);
  void moveHand(platform::Vec2 fingertip);

  // The hint's pictures and texts with the alpha they were built with.
  std::vector<std::pair<platform::Image*, float>> images_;
  std::vector<std::pair<platform::Label*, float>> labels_;
  platform::Vec2 startPointer_{};
  platform::Vec2 handAt_{};  // canvas pixels: the finger widget's centre now
  platform::Vec2 rest_{};    // canvas pixels: the fingertip's spot as built
  bool aimed_ = false;
  float clock_ = 0.0f;  // unscaled seconds shown
  float fade_ = 0.0f;   // unscaled seconds of fading out
};

}  // namespace game
