#pragma once

#include "app/FrameHost.hpp"

namespace platform::sdl {
class SdlWindow;
}

namespace app {

// The SDL window (or the page's canvas) as the frame driver's screen.
class WindowHost : public FrameHost {
 public:
  // window must outlive the host. paced: endFrame() waits out a frame of
  // 1/120 s when the display does not pace the loop (vsync off), so a
  // window never spins; a screenshot run and the page (the browser paces
  // it) pass false.
  WindowHost(platform::sdl::SdlWindow& window, bool paced) : window_(window), paced_(paced) {}

  bool poll(platform::Input& input) override;
  platform::Vec2 screenSize() const override;
  double frameSeconds() override;
  void draw(const platform::Engine& engine) override;
  void present() override;
  void endFrame() override;

 private:
  platform::sdl::SdlWindow& window_;
  bool paced_;
};

}  // namespace app
