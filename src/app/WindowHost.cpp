/*
 * Passes the frame driver's calls straight on to the SDL window it refers to; endFrame() alone
 * decides something, waiting only when pacing is wanted and vsync is off.
 */
#include "app/WindowHost.hpp"

#include "platform/sdl/SdlWindow.hpp"

namespace app {

bool WindowHost::poll(platform::Input& input) { return window_.pollEvents(input); }

platform::Vec2 WindowHost::screenSize() const { return window_.outputSize(); }

double WindowHost::frameSeconds() { return window_.frameSeconds(); }

void WindowHost::draw(const platform::Engine& engine) { window_.draw(engine); }

void WindowHost::present() { window_.present(); }

void WindowHost::endFrame() {
  if (paced_ && !window_.vsynced()) window_.waitForFrameEnd(1.0 / 120.0);
}

}  // namespace app
