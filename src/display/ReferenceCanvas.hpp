#pragma once

#include "platform/core/Rect.hpp"
#include "platform/core/Vec2.hpp"

namespace game {

// The game's screen as it is laid out: a portrait canvas of 540 x 960
// reference pixels, origin bottom left. Every page, panel and tap is placed on
// it; the engine scales it to any window keeping its aspect (letterboxed).
// The headless runs and the replays use it as their window.
struct ReferenceCanvas {
  static constexpr platform::Vec2 kSize{540.0f, 960.0f};
  static constexpr platform::Vec2 kCenter{kSize.x * 0.5f, kSize.y * 0.5f};
  // The whole canvas, for full-screen panels and covers.
  static constexpr platform::Rect kFull{kCenter, kSize};
};

}  // namespace game
