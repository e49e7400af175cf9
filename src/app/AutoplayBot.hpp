#pragma once

#include <string>

namespace platform {
class Engine;
}

namespace app {

// A simple player for long headless runs: before each frame it puts the
// pointer on the lowest shape of the field, swept a little from side to side
// so balls spread, and it counts the shapes that die from hits.
class AutoplayBot {
 public:
  explicit AutoplayBot(platform::Engine& engine);
  ~AutoplayBot();
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  void beforeFrame();
  void afterFrame();
  int destroyed() const { return destroyed_; }
  bool ended() const { return ended_; }
  // Balls of the three shooters in the field right now.
  int ballsInFlight() const;
  // "summary: frames=.. score=.. lines=.. destroyed=.. balls_owned=..
  // balls_in_hand=.. balls_in_flight=.. ended=yes|no"
  std::string summary(long frames) const;

 private:
  platform::Engine& engine_;
  int destroyed_ = 0;
  bool ended_ = false;
  long frame_ = 0;
};

}  // namespace app
