#include "platform/input/Input.hpp"

#include <algorithm>

namespace platform {

Input::Finger* Input::findFinger(int id) {
  for (auto& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

void Input::fingerDown(int fingerId, Vec2 pixels) {
  if (Finger* f = findFinger(fingerId)) {
    f->position = pixels;
    f->released = false;
    return;
  }
  fingers_.push_back({fingerId, pixels, true, false, false});
}

void Input::fingerMove(int fingerId, Vec2 pixels) {
  if (Finger* f = findFinger(fingerId)) {
    f->position = pixels;
    f->moved = true;
  }
}

void Input::fingerUp(int fingerId, Vec2 pixels) {
  if (Finger* f = findFinger(fingerId)) {
    f->position = pixels;
    f->released = true;
  }
}

void Input::mouseMove(Vec2 pixels) {
  mouse_ = pixels;
  mouseMoved_ = true;
}

void Input::mouseDown(Vec2 pixels) {
  mouse_ = pixels;
  if (!mouseHeld_) mouseBegan_ = true;
  mouseHeld_ = true;
}

void Input::mouseUp(Vec2 pixels) {
  mouse_ = pixels;
  if (mouseHeld_ || mouseBegan_) mouseReleased_ = true;
  mouseHeld_ = false;
}

void Input::beginFrame() {
  backPressed_ = backQueued_;
  backQueued_ = false;
  touches_.clear();
  primaryBegan_ = primaryReleased_ = false;
  // Real fingers: touch index follows the order they went down.
  for (auto& f : fingers_) {
    TouchPhase phase = f.began      ? TouchPhase::Began
                       : f.released ? TouchPhase::Ended
                       : f.moved    ? TouchPhase::Moved
                                    : TouchPhase::Stationary;
    touches_.push_back({f.id, phase, f.position});
    pointer_ = f.position;
  }
  if (!fingers_.empty()) {
    const Finger& first = fingers_.front();
    primaryBegan_ = first.began;
    primaryReleased_ = first.released;
  }
  fingers_.erase(
      std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.released; }),
      fingers_.end());
  for (auto& f : fingers_) f.began = f.moved = false;

  // The mouse stands in for touch 0 while no finger is down.
  if (touches_.empty()) {
    if (mouseBegan_ || mouseHeld_ || mouseReleased_) {
      TouchPhase phase = mouseBegan_      ? TouchPhase::Began
                         : mouseReleased_ ? TouchPhase::Ended
                         : mouseMoved_    ? TouchPhase::Moved
                                          : TouchPhase::Stationary;
      touches_.push_back({0, phase, mouse_});
      primaryBegan_ = mouseBegan_;
      primaryReleased_ = mouseReleased_;
    }
    pointer_ = mouse_;
  }
  primaryDown_ = !fingers_.empty() || mouseHeld_;
  mouseBegan_ = mouseMoved_ = mouseReleased_ = false;
  finishFrame();
}

void Input::finishFrame() {
  keys_.beginFrame();
  liveBack_ = backPressed_;
  liveKeys_ = keys_.frame();
  if (!playback_) return;
  InputFrame& f = *playback_;
  touches_ = std::move(f.touches);
  pointer_ = f.pointer;
  primaryBegan_ = f.primaryBegan;
  primaryDown_ = f.primaryDown;
  primaryReleased_ = f.primaryReleased;
  backPressed_ = f.back;
  keys_.setFrame(f.keys);
  playback_.reset();
}

InputFrame Input::frame() const {
  return {touches_,         pointer_,     primaryBegan_, primaryDown_,
          primaryReleased_, backPressed_, keys_.frame()};
}

}  // namespace platform
