/*
 * Presses and lifts finger 0 for scripted taps; a frame for which apply() is not called loses its
 * presses and releases.
 */
#include "replay/TapScript.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/CanvasScaler.hpp"

namespace replay {

void TapScript::apply(const std::vector<ScriptedTap>& taps, platform::Engine& engine, long frame) {
  for (const ScriptedTap& tap : taps) {
    const platform::CanvasScaler scaler = engine.canvas();
    // Flips y to count from the bottom: 100 on an 800-high canvas becomes 700.
    const platform::Vec2 canvas{tap.x, scaler.reference().y - tap.y};
    const platform::Vec2 p = scaler.canvasToWindow(canvas);
    if (tap.frame == frame) engine.input().fingerDown(0, p);
    if (tap.frame + 1 == frame) engine.input().fingerUp(0, p);
  }
}

}  // namespace replay
