#pragma once

namespace platform {

// Game time. The frame time is the real frame time (capped) times the time
// scale; the game clock is the sum of frame times; physics runs in fixed steps
// of fixedDeltaTime game seconds, 0..maxStepsPerFrame a frame, from an
// accumulator. At time scale 0 the clock stands and no step runs.
class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  // A stall longer than this (a debugger, a dragged window) counts as this.
  static constexpr float kMaxRealDeltaTime = 0.1f;
  static constexpr int kMaxStepsPerFrame = 8;

  float timeScale() const { return timeScale_; }
  // Negative scales are clamped to 0.
  void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

  // Scaled seconds of the current frame (fixedDeltaTime inside a fixed step).
  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Game clock in seconds.
  float time() const { return static_cast<float>(clock_); }
  double preciseTime() const { return clock_; }
  // Sum of the unscaled (capped) frame times in seconds: a clock of the frame
  // loop that keeps running while the time scale is 0.
  double unscaledTime() const { return unscaledClock_; }
  // How far the game clock has run past the last fixed step, in steps
  // (0..1): drawing puts bodies that far from their pose of the step before
  // towards their last one (GameObject::drawPosition).
  float stepAlpha() const {
    const double a = accumulator_ / kFixedDeltaTime;
    return static_cast<float>(a < 0.0 ? 0.0 : a > 1.0 ? 1.0 : a);
  }
  // Frames since the engine started; 0 during the first frame.
  long frameCount() const { return frameCount_; }

  // The clocks, the accumulator, the scale and the frame count: all a run's
  // timing depends on. A replay takes it at the start of a run and restores
  // it before playing the run again, so every step falls where it fell.
  struct State {
    float timeScale = 1.0f;
    double clock = 0.0;
    double unscaledClock = 0.0;
    double accumulator = 0.0;
    long frameCount = 0;
  };
  State state() const { return {timeScale_, clock_, unscaledClock_, accumulator_, frameCount_}; }
  void restore(const State& s);

  // Fast-forward: how many whole frames (update and fixed steps each) the
  // front end runs per drawn frame, 1..kMaxFramesPerDraw. The game sets it,
  // the front end reads it; nothing in a frame depends on it.
  static constexpr int kMaxFramesPerDraw = 3;
  int framesPerDraw() const { return framesPerDraw_; }
  void setFramesPerDraw(int n) {
    framesPerDraw_ = n < 1 ? 1 : n > kMaxFramesPerDraw ? kMaxFramesPerDraw : n;
  }
  // The fast-forward cycle, 1x, 2x, 3x, 1x: the step after n, for every
  // control that steps it (the head-up button, F, a replay's viewer).
  static constexpr int nextFramesPerDraw(int n) { return n % kMaxFramesPerDraw + 1; }

  // Engine side: begins a frame of the given real duration and answers how
  // many fixed steps it runs.
  int beginFrame(float realDeltaTime);
  void setInFixedStep(bool on) { inFixedStep_ = on; }
  void endFrame() { ++frameCount_; }

 private:
  float timeScale_ = 1.0f;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double clock_ = 0.0;
  double unscaledClock_ = 0.0;
  double accumulator_ = 0.0;
  long frameCount_ = 0;
  bool inFixedStep_ = false;
  int framesPerDraw_ = 1;
};

}  // namespace platform
