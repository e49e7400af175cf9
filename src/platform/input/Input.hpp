#pragma once

#include <optional>
#include <vector>

#include "platform/core/Vec2.hpp"
#include "platform/input/InputFrame.hpp"
#include "platform/input/Keys.hpp"
#include "platform/input/TextInput.hpp"
#include "platform/input/Touch.hpp"

namespace platform {

// Touches and the pointer of the current frame. A backend (SDL, or a test
// harness) reports raw finger and mouse events between frames; beginFrame
// turns them into this frame's touches with their phases. The mouse acts as
// touch 0 while no real finger is down. Positions are window pixels with the
// origin at the bottom left (as cameras expect).
//
// No press is lost, however short: each touch is Began in one frame and
// Ended in a later one, so a press and release that arrive between the same
// two frames show as Began now and Ended in the next frame. A finger id that
// lifts and goes down again before a frame (a fast double tap; the backend
// reuses small ids) starts a second touch that waits for the first to end.
class Input {
 public:
  // Backend side, between frames.
  void fingerDown(int fingerId, Vec2 pixels);
  void fingerMove(int fingerId, Vec2 pixels);
  void fingerUp(int fingerId, Vec2 pixels);
  void mouseMove(Vec2 pixels);
  void mouseDown(Vec2 pixels);
  void mouseUp(Vec2 pixels);
  // Whether the player points with fingers: the last pointing input was a
  // finger (a mouse press or move since says no); before any, what the
  // backend said of the device (a phone's browser: yes). For words that fit
  // the device ("Drag to aim" or "Move to aim").
  bool touchScreen() const { return touchScreen_; }
  void setTouchScreen(bool fingers) { touchScreen_ = fingers; }
  // The back action (Escape on a keyboard, the back key of a phone): seen
  // in the next frame as backPressedThisFrame().
  void back() { backQueued_ = true; }

  // The engine calls this at the start of each frame.
  void beginFrame();

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_[index]; }
  const std::vector<Touch>& touches() const { return touches_; }
  // Where the player points: the mouse while it is the last thing that
  // moved, else the position of the last touch, kept after the finger lifts
  // (on a phone the aim stays where the finger left it).
  Vec2 pointerPosition() const { return pointer_; }
  // A touch that the interface took (a press on a widget, a tap that closes
  // a panel) is not pointing: from this frame until it lifts it leaves
  // pointerPosition() where it was. The mouse standing in for touch 0 is not
  // affected; its cursor is the pointer anyway.
  void claimTouch(int fingerId);
  bool primaryPressBeganThisFrame() const { return primaryBegan_; }
  bool primaryDown() const { return primaryDown_; }
  bool primaryReleasedThisFrame() const { return primaryReleased_; }
  bool backPressedThisFrame() const { return backPressed_; }

  // Keys and game-pad buttons; the backend reports into it between frames.
  Keys& keys() { return keys_; }
  const Keys& keys() const { return keys_; }
  // The one line of typed text a page may ask for (a name).
  TextInput& text() { return text_; }
  const TextInput& text() const { return text_; }

  // Replays. frame(): what this frame saw, claims included (read it after
  // the frame). playNextFrame(): a recorded frame stands for the next frame;
  // that frame's live events are consumed and dropped, and claims change
  // nothing in it. liveBackPressed(), livePrimaryBegan() and liveKeys(): the
  // live back action, press and keys of this frame, even under playback (the
  // viewer's way out of a replay, and its speed).
  InputFrame frame() const;
  void playNextFrame(InputFrame frame) { playback_ = std::move(frame); }
  bool liveBackPressed() const { return liveBack_; }
  bool livePrimaryBegan() const { return livePrimaryBegan_; }
  // Where that live press went down (window pixels); valid while livePrimaryBegan().
  Vec2 livePressPosition() const { return livePress_; }
  const Keys::Frame& liveKeys() const { return liveKeys_; }

 private:
  // One touch from going down to lifting.
  struct Press {
    int id = 0;
    Vec2 downAt;         // where it went down: the Began position
    Vec2 position;       // the latest position
    bool began = true;   // its Began is still to be reported
    bool moved = false;  // moved since the last frame
    bool released = false;
    bool claimed = false;
    bool reported = false;  // reported in this frame
  };
  static Press* open(std::vector<Press>& presses, int id);
  // Reports the first press of each id into touches_, then drops the ended
  // ones and clears the per-frame flags of the reported ones.
  void report(std::vector<Press>& presses);
  static void settle(std::vector<Press>& presses);
  void aimFromFingers();
  // The end of beginFrame: keys, then a recorded frame if one waits.
  void finishFrame();

  std::vector<Press> fingers_;
  std::vector<Press> mouse_;            // the mouse button's presses, id 0
  Vec2 mousePosition_{270.0f, 480.0f};  // the reference window's centre until the mouse moves
  bool mouseMoved_ = false;             // any mouse event since the last frame
  std::vector<Touch> touches_;
  std::vector<bool> touchClaimed_;  // per entry of touches_
  bool touchesAreFingers_ = false;
  Vec2 pointer_{270.0f, 480.0f};
  Vec2 pointerWithoutFingers_{270.0f, 480.0f};  // this frame's pointer before the fingers
  bool primaryBegan_ = false, primaryDown_ = false, primaryReleased_ = false;
  bool backQueued_ = false, backPressed_ = false;
  Keys keys_;
  TextInput text_;
  std::optional<InputFrame> playback_;
  bool playing_ = false;  // this frame is a recorded one
  bool liveBack_ = false;
  bool livePrimaryBegan_ = false;
  Vec2 livePress_;
  bool touchScreen_ = false;
  Keys::Frame liveKeys_;
};

}  // namespace platform
