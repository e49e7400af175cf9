#pragma once

#include <functional>

#include "platform/core/Component.hpp"

namespace platform {

class Engine;
class GameObject;
class Image;
class Label;
class Widget;

// The "video" of the demo advertising client: a full-screen overlay of
// widgets (a picture that changes colour, a countdown, a progress bar and a
// close button) that swallows every tap while it is up. It runs on the
// unscaled clock, so it plays while the game's time scale is 0. When the
// countdown ends, or the close button is pressed, it removes itself and calls
// onEnd once with whether the video was watched to the end.
class DemoAdVideo : public ComponentBase<DemoAdVideo> {
 public:
  // Above every widget of the game.
  static constexpr int kOrder = 10000;
  // Canvas pixels: its texts shrink no smaller, then shorten (the game's
  // readable minimum).
  static constexpr float kSmallestCaption = 14.0f;

  // Builds the overlay as a root object of engine's scene and answers it.
  static GameObject& open(Engine& engine, float seconds, std::function<void(bool watched)> onEnd);

  float duration = 5.0f;  // seconds of unscaled time
  std::function<void(bool watched)> onEnd;

  void update() override;
  // The close button: ends the video early, without the reward.
  void close() { end(false); }
  float elapsed() const { return elapsed_; }

 private:
  void end(bool watched);
  void refresh();

  float elapsed_ = 0.0f;
  int shownSeconds_ = -1;
  bool ended_ = false;
  // Children of the overlay; they live exactly as long as this component.
  Image* picture_ = nullptr;
  Label* countdown_ = nullptr;
  Widget* progress_ = nullptr;
};

}  // namespace platform
