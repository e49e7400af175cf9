#include "platform/input/Input.hpp"

#include <algorithm>

namespace platform {

// The newest press of this id that has not lifted, or nullptr.
Input::Press* Input::open(std::vector<Press>& presses, int id) {
  for (auto it = presses.rbegin(); it != presses.rend(); ++it)
    if (it->id == id && !it->released) return &*it;
  return nullptr;
}

void Input::fingerDown(int fingerId, Vec2 pixels) {
  touchScreen_ = true;
  if (Press* p = open(fingers_, fingerId)) {  // a repeated down: the same touch
    p->position = pixels;
    return;
  }
  Press p;
  p.id = fingerId;
  p.downAt = p.position = pixels;
  fingers_.push_back(p);
}

void Input::fingerMove(int fingerId, Vec2 pixels) {
  if (Press* p = open(fingers_, fingerId)) {
    p->position = pixels;
    p->moved = true;
  }
}

void Input::fingerUp(int fingerId, Vec2 pixels) {
  if (Press* p = open(fingers_, fingerId)) {
    p->position = pixels;
    p->released = true;
  }
}

void Input::mouseMove(Vec2 pixels) {
  touchScreen_ = false;
  mousePosition_ = pixels;
  mouseMoved_ = true;
  if (Press* p = open(mouse_, 0)) {
    p->position = pixels;
    p->moved = true;
  }
}

void Input::mouseDown(Vec2 pixels) {
  touchScreen_ = false;
  mousePosition_ = pixels;
  mouseMoved_ = true;
  if (Press* p = open(mouse_, 0)) {
    p->position = pixels;
    return;
  }
  Press p;
  p.downAt = p.position = pixels;
  mouse_.push_back(p);
}

void Input::mouseUp(Vec2 pixels) {
  mousePosition_ = pixels;
  mouseMoved_ = true;
  if (Press* p = open(mouse_, 0)) {
    p->position = pixels;
    p->released = true;
  }
}

void Input::report(std::vector<Press>& presses) {
  std::vector<int> seen;
  for (Press& p : presses) {
    // A later press of a reused id waits until the earlier one has ended.
    if (std::find(seen.begin(), seen.end(), p.id) != seen.end()) continue;
    seen.push_back(p.id);
    const TouchPhase phase = p.began      ? TouchPhase::Began
                             : p.released ? TouchPhase::Ended
                             : p.moved    ? TouchPhase::Moved
                                          : TouchPhase::Stationary;
    touches_.push_back({p.id, phase, p.began ? p.downAt : p.position});
    touchClaimed_.push_back(p.claimed);
    p.reported = true;
  }
}

void Input::settle(std::vector<Press>& presses) {
  // Ended this frame: gone. Began this frame and already lifted: Ended next.
  presses.erase(std::remove_if(presses.begin(), presses.end(),
                               [](const Press& p) { return p.reported && !p.began && p.released; }),
                presses.end());
  for (Press& p : presses)
    if (p.reported) p.began = p.moved = p.reported = false;
}

void Input::aimFromFingers() {
  pointer_ = pointerWithoutFingers_;
  if (!touchesAreFingers_) return;
  for (std::size_t i = 0; i < touches_.size(); ++i)
    if (!touchClaimed_[i]) pointer_ = touches_[i].position;
}

void Input::claimTouch(int fingerId) {
  // A replayed frame already shows the pointer as its claims left it.
  if (playing_ || !touchesAreFingers_) return;
  bool ongoing = false;
  for (std::size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].fingerId == fingerId) {
      touchClaimed_[i] = true;
      ongoing = touches_[i].phase != TouchPhase::Ended;
    }
  // A touch that goes on is the first press of its id (one that ended is
  // gone already, and the next press of the id is not this touch).
  if (ongoing)
    for (Press& p : fingers_)
      if (p.id == fingerId) {
        p.claimed = true;
        break;
      }
  aimFromFingers();
}

void Input::beginFrame() {
  backPressed_ = backQueued_;
  backQueued_ = false;
  touches_.clear();
  touchClaimed_.clear();
  // Fingers first: touch index follows the order they went down.
  report(fingers_);
  touchesAreFingers_ = !touches_.empty();
  // The mouse stands in for touch 0 while no finger is down.
  if (!touchesAreFingers_) report(mouse_);

  pointerWithoutFingers_ = mouseMoved_ ? mousePosition_ : pointer_;
  mouseMoved_ = false;
  aimFromFingers();

  primaryBegan_ = !touches_.empty() && touches_.front().phase == TouchPhase::Began;
  primaryReleased_ = !touches_.empty() && touches_.front().phase == TouchPhase::Ended;
  settle(fingers_);
  // The mouse's presses move on even while fingers hide them.
  if (touchesAreFingers_)
    for (Press& p : mouse_) p.reported = true;
  settle(mouse_);
  const auto down = [](const Press& p) { return !p.released; };
  primaryDown_ = std::any_of(fingers_.begin(), fingers_.end(), down) ||
                 std::any_of(mouse_.begin(), mouse_.end(), down);
  finishFrame();
}

void Input::finishFrame() {
  keys_.beginFrame();
  liveBack_ = backPressed_;
  livePrimaryBegan_ = primaryBegan_;
  if (primaryBegan_) livePress_ = touches_.front().position;
  liveKeys_ = keys_.frame();
  playing_ = playback_.has_value();
  if (!playing_) return;
  InputFrame& f = *playback_;
  touches_ = std::move(f.touches);
  touchClaimed_.assign(touches_.size(), false);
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
