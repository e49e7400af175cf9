#include "app/WindowRunner.hpp"

#include <chrono>
#include <ostream>
#include <string>

#include "app/FrameDriver.hpp"
#include "app/GameSetup.hpp"
#include "app/WindowRun.hpp"
#include "platform/sdl/PngFile.hpp"
#include "platform/sdl/SdlWindow.hpp"

namespace app {

int WindowRunner::run(std::ostream& out, std::ostream& err) {
  using Clock = std::chrono::steady_clock;
  const bool screenshot = options_.mode == CommandLine::Mode::Screenshot;

  WindowRun run(options_, out, err);
  Clock::time_point firstFrame{};
  bool saved = false;
  FrameDriver::Hooks hooks;
  hooks.beforePresent = [&] {
    if (!screenshot || run.driver().gameFrames() < options_.frames) return true;
    // Read before presenting: after it the back buffer is undefined.
    std::string error;
    if (!platform::sdl::PngFile::save(run.window().readPixels(), options_.screenshot, error)) {
      err << "shapefall: " << error << '\n';
      return false;
    }
    saved = true;
    return true;
  };
  hooks.afterFrame = [&] {
    if (run.driver().drawnFrames() == 1) firstFrame = Clock::now();
  };
  // A screenshot run is not paced by the display, and keeps the reference
  // size; a window to play in fits the screen.
  WindowRun::Setup setup;
  setup.window.vsync = !screenshot;
  setup.window.fitDisplay = !screenshot;
  setup.paced = !screenshot;
  setup.noDisplay = kNoDisplay;
  const int opened = run.open(setup, std::move(hooks));
  if (opened != 0) return opened;
  GameSetup::settleLog(options_);
  while (run.step()) {
  }
  if (screenshot && !saved) {
    if (run.driver().closed())
      err << "shapefall: the window closed after " << run.driver().gameFrames() << " of "
          << options_.frames << " frames; no screenshot written\n";
    return 1;
  }
  const int recorded = run.finish();
  if (options_.stats) {
    // For a start-up benchmark, which reads the clock before it starts us.
    out << "stats: first frame presented at steady clock "
        << std::chrono::duration_cast<std::chrono::nanoseconds>(firstFrame.time_since_epoch())
               .count()
        << " ns\n";
  }
  return recorded;
}

}  // namespace app
