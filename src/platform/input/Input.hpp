#pragma once

#include <vector>

#include "platform/core/Vec2.hpp"
#include "platform/input/Touch.hpp"

namespace platform {

// Touches and the pointer of the current frame. A backend (SDL, or a test
// harness) reports raw finger and mouse events between frames; beginFrame
// turns them into this frame's touches with their phases. The mouse acts as
// touch 0 while no real finger is down. Positions are window pixels with the
// origin at the bottom left (as cameras expect).
class Input {
 public:
  // Backend side, between frames.
  void fingerDown(int fingerId, Vec2 pixels);
  void fingerMove(int fingerId, Vec2 pixels);
  void fingerUp(int fingerId, Vec2 pixels);
  void mouseMove(Vec2 pixels);
  void mouseDown(Vec2 pixels);
  void mouseUp(Vec2 pixels);
  // The engine calls this at the start of each frame.
  // The back action (Escape on a keyboard, the back key of a phone): seen
  // in the next frame as backPressedThisFrame().
  void back() { backQueued_ = true; }

  void beginFrame();

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_[index]; }
  const std::vector<Touch>& touches() const { return touches_; }
  // The mouse, or the last touch.
  Vec2 pointerPosition() const { return pointer_; }
  bool primaryPressBeganThisFrame() const { return primaryBegan_; }
  bool primaryDown() const { return primaryDown_; }
  bool primaryReleasedThisFrame() const { return primaryReleased_; }
  bool backPressedThisFrame() const { return backPressed_; }

 private:
  struct Finger {
    int id;
    Vec2 position;
    bool began;     // went down since the last frame
    bool moved;     // moved since the last frame
    bool released;  // went up since the last frame
  };
  Finger* findFinger(int id);

  std::vector<Finger> fingers_;
  bool mouseHeld_ = false, mouseBegan_ = false, mouseMoved_ = false, mouseReleased_ = false;
  Vec2 mouse_{270.0f, 480.0f};  // the centre of the reference window until the mouse moves
  std::vector<Touch> touches_;
  Vec2 pointer_{270.0f, 480.0f};
  bool primaryBegan_ = false, primaryDown_ = false, primaryReleased_ = false;
  bool backQueued_ = false, backPressed_ = false;
};

}  // namespace platform
