#pragma once

#include <cstdint>

namespace platform {

// Plain keys and game-pad buttons, already mapped by the backend to what they
// mean (the arrows and A/D both turn the aim; Enter, Space and a pad's A all
// confirm). Held state and presses of one frame; the aim axis is a pad stick's
// x in -1..1 (0 when centred). Main thread only.
class Keys {
 public:
  enum Key : int {
    kLeft,
    kRight,
    kUp,
    kDown,
    kConfirm,      // Enter, Space, pad A: presses the focused widget
    kPause,        // P, pad Start
    kFastForward,  // F
    kCount
  };
  using Mask = std::uint16_t;

  // What a frame saw: keys held at its start, keys pressed since the last
  // frame (a press and release between two frames still counts), the axis.
  struct Frame {
    Mask held = 0;
    Mask pressed = 0;
    float aimAxis = 0.0f;
    bool operator==(const Frame&) const = default;
  };

  // Backend side, between frames.
  void down(Key key);
  void up(Key key);
  // Stick x in -1..1; values inside the dead zone (0.2) count as 0.
  void setAimAxis(float x);
  // Everything up (a pad unplugged, the window lost focus).
  void releaseAll();

  // Engine side: turns the events since the last frame into this frame.
  void beginFrame();

  bool held(Key key) const { return (frame_.held & bit(key)) != 0; }
  bool pressed(Key key) const { return (frame_.pressed & bit(key)) != 0; }
  float aimAxis() const { return frame_.aimAxis; }
  const Frame& frame() const { return frame_; }
  // Replay: the given frame stands for this frame.
  void setFrame(const Frame& frame) { frame_ = frame; }

  static constexpr float kDeadZone = 0.2f;

 private:
  static constexpr Mask bit(Key key) { return static_cast<Mask>(1u << key); }

  Mask held_ = 0;
  Mask pressed_ = 0;
  float axis_ = 0.0f;
  Frame frame_;
};

}  // namespace platform
