#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/ReferenceCanvas.hpp"
#include "platform/ads/AdReward.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/InputFrame.hpp"
#include "state/RulesVersion.hpp"

namespace replay {

// One frame of a recorded run: the real frame time the engine was given, the
// window's size, what Input answered in that frame, and a rewarded video's reward if one was
// handed to the game just before it.
struct ReplayFrame {
  float dt = 0.0f;  // seconds
  // The window's size in pixels: the touches are pixels of this window.
  platform::Vec2 screen = game::ReferenceCanvas::kSize;
  platform::InputFrame input;
  std::optional<platform::AdReward> reward;
};

// A run as it can be played again: the rules it was played under, what it
// started from (seed, clocks, the game-wide record, the save and settings
// files) and every frame's input. The game is deterministic, so this is the
// whole run. Wall time is never stored: the frame times are inputs like the
// touches.
//
// The frames stay encoded (ReplayCodec's frame records: a few bytes a frame,
// a run of like frames one count), so a replay's memory is that of its file,
// whatever number of frames it claims; ReplayCodec::FrameDecoder yields them
// one at a time.
struct Replay {
  std::uint32_t rules = game::kRulesVersion;
  std::uint64_t seed = 0;
  platform::Time::State time;
  std::string state;                    // the game-wide record's value fields (ReplayCodec)
  std::optional<std::string> save;      // bytes of the save file; none when there was none
  std::optional<std::string> settings;  // text of the settings file; likewise
  std::string frameBytes;               // the frames, encoded
  std::uint64_t frameCount = 0;

  // Seconds of play: the sum of the frame times.
  double seconds() const;
};

}  // namespace replay
