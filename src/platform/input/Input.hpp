#pragma once

#include <optional>
#include <vector>

#include "platform/core/Vec2.hpp"
#include "platform/input/InputFrame.hpp"
#include "platform/input/Keys.hpp"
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

  // Keys and game-pad buttons; the backend reports into it between frames.
  Keys& keys() { return keys_; }
  const Keys& keys() const { return keys_; }

  // Replays. frame(): what this frame saw. playNextFrame(): a recorded frame
  // stands for the next frame; that frame's live events are consumed and
  // dropped. liveBackPressed(): the live back action of this frame, even
  // under playback (the viewer's way out of a replay).
  InputFrame frame() const;
  void playNextFrame(InputFrame frame) { playback_ = std::move(frame); }
  bool liveBackPressed() const { return liveBack_; }
  // The live keys of this frame, even under playback (a viewer's
  // fast-forward during a replay).
  const Keys::Frame& liveKeys() const { return liveKeys_; }

 private:
  struct Finger {
    int id;
    Vec2 position;
    bool began;     // went down since the last frame
    bool moved;     // moved since the last frame
    bool released;  // went up since the last frame
  };
  Finger* findFinger(int id);
  // The end of beginFrame: keys, then a recorded frame if one waits.
  void finishFrame();

  std::vector<Finger> fingers_;
  bool mouseHeld_ = false, mouseBegan_ = false, mouseMoved_ = false, mouseReleased_ = false;
  Vec2 mouse_{270.0f, 480.0f};  // the centre of the reference window until the mouse moves
  std::vector<Touch> touches_;
  Vec2 pointer_{270.0f, 480.0f};
  bool primaryBegan_ = false, primaryDown_ = false, primaryReleased_ = false;
  bool backQueued_ = false, backPressed_ = false;
  Keys keys_;
  std::optional<InputFrame> playback_;
  bool liveBack_ = false;
  Keys::Frame liveKeys_;
};

}  // namespace platform
