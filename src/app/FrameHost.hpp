#pragma once

#include "platform/core/Vec2.hpp"

namespace platform {
class Engine;
class Input;
}  // namespace platform

namespace app {

// What a screen gives the frame driver: the window on the desktop, the
// canvas in the page. Headless runs have none. Main thread only.
class FrameHost {
 public:
  virtual ~FrameHost() = default;

  // Hands the events since the last call to input; false once the player
  // closed the window.
  virtual bool poll(platform::Input& input) = 0;
  // The drawing surface in pixels.
  virtual platform::Vec2 screenSize() const = 0;
  // Real seconds since the last call (the first call starts the clock).
  virtual double frameSeconds() = 0;
  // Draws the scene into the back buffer; present() shows it.
  virtual void draw(const platform::Engine& engine) = 0;
  virtual void present() = 0;
  // After the frame's figures are taken: where a loop that the display does
  // not pace waits out the rest of its frame.
  virtual void endFrame() {}
};

}  // namespace app
