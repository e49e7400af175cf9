#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Vec2.hpp"

namespace platform {
class Engine;
}

namespace app {

// A simple player for long headless runs: before each frame it puts the
// pointer on the lowest shape of the field, or on a power-up or ball holder
// while nothing is close to the danger line, swept a little from side to side
// so balls spread. It gives up the revive (a video) with a tap beside the
// panel's button, and stops at the game-over panel: the run has ended. It
// counts the shapes that die from hits and the power-up states that start and
// end.
//
// With a seed of its own (--bot-seed) the bot is one of many players: its
// sweep's rate, width and phase, how low a shape must come before it stops
// chasing prizes, a slow wander of its aim and whether it takes a free revive
// all come from that seed (never from the game's random generator, so the
// run's shapes are the board's). Without one it plays its one fixed policy.
class AutoplayBot {
 public:
  // Play: aims and dismisses panels. Watch: moves nothing, only counts (for
  // the report of a replayed run).
  enum class Mode { Play, Watch };
  explicit AutoplayBot(platform::Engine& engine, Mode mode = Mode::Play,
                       std::optional<std::uint64_t> seed = std::nullopt);
  ~AutoplayBot();
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  void beforeFrame();
  void afterFrame();
  int destroyed() const { return destroyed_; }
  bool ended() const { return ended_; }
  // "bot: power_ups_started=.. power_ups_ended=.. coins=..": power-ball,
  // speed and freeze states seen to begin and to end, and the money held.
  std::string powerUps() const;
  // "bot: sounds=N launch=.. hit=.. ...": the sounds that started, by clip,
  // in the order each was first heard.
  std::string sounds() const;
  // Balls of the three shooters in the field right now.
  int ballsInFlight() const;
  // "summary: frames=.. score=.. lines=.. destroyed=.. balls_owned=..
  // balls_in_hand=.. balls_in_flight=.. ended=yes|no"
  std::string summary(long frames) const;
  // What a run with the bot prints at its end: the power-up line, the sound
  // line, then the summary line, each ending in a newline.
  std::string report(long frames) const {
    return powerUps() + "\n" + sounds() + "\n" + summary(frames) + "\n";
  }

 private:
  // What the seed varies; the defaults are the fixed policy.
  struct Style {
    float sweep = 0.5f;       // world units either side of the target
    float sweepRate = 0.7f;   // radians per second
    float sweepPhase = 0.0f;  // radians
    float idlePhase = 0.0f;   // radians, of the sweep with no target
    float defendBelowY = -0.5f;
    float wander = 0.0f;  // world units: the aim's slow drift, at most
    bool takeFreeRevive = false;
  };
  // The next number of the bot's own generator, in [0, 1).
  float draw();

  platform::Engine& engine_;
  Mode mode_;
  std::optional<std::mt19937_64> random_;
  Style style_;
  platform::Vec2 wanderAt_;  // world units, the drift now
  platform::Vec2 wanderTo_;  // and where it is heading
  int destroyed_ = 0;
  bool ended_ = false;
  long frame_ = 0;
  bool powerUpOn_[3] = {false, false, false};
  bool fingerDown_ = false;  // the panel tap goes up in the next frame
  platform::Vec2 fingerAt_;
  int powerUpsStarted_ = 0;
  int powerUpsEnded_ = 0;
  std::vector<std::pair<std::string, int>> sounds_;  // clip name, times started
};

}  // namespace app
