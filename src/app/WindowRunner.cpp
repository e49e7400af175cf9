#include "app/WindowRunner.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/DailyDriver.hpp"
#include "app/FrameDriver.hpp"
#include "app/FrameStats.hpp"
#include "app/GameSetup.hpp"
#include "app/RunSession.hpp"
#include "app/WindowHost.hpp"
#include "display/ReferenceCanvas.hpp"
#include "platform/core/Engine.hpp"
#include "platform/sdl/PngFile.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "sound/SoundRecipes.hpp"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int WindowRunner::run(std::ostream& out, std::ostream& err) {
  using platform::sdl::SdlWindow;
  const bool screenshot = options_.mode == CommandLine::Mode::Screenshot;

  SdlWindow::Config config;
  config.title = "Shapefall";
  config.width = static_cast<int>(game::ReferenceCanvas::kSize.x);
  config.height = static_cast<int>(game::ReferenceCanvas::kSize.y);
  config.vsync = !screenshot;  // a screenshot run is not paced by the display
  // A window to play in fits the screen; a screenshot keeps the reference size.
  config.fitDisplay = !screenshot;
  if (!options_.font.empty()) config.fontPath = options_.font;
  SdlWindow::Failure failure = SdlWindow::Failure::None;
  std::string error;
  auto window = SdlWindow::open(config, failure, error);
  if (!window) {
    if (failure == SdlWindow::Failure::NoDisplay)
      err << kNoDisplay << '\n';
    else
      err << "shapefall: " << error << '\n';
    return 1;
  }

  // Declared after the window so it goes first: its audio output must close
  // before SDL shuts down.
  platform::Engine engine;
  std::unique_ptr<RunSession> session;
  std::unique_ptr<DailyDriver> daily;
  if (!GameSetup::prepare(options_, engine, &session, &daily)) return 2;
  WindowHost host(*window, !screenshot);
  Clock::time_point firstFrame{};
  bool saved = false;
  FrameDriver* running = nullptr;
  FrameDriver::Hooks hooks;
  hooks.beforePresent = [&] {
    if (!screenshot || running->gameFrames() < options_.frames) return true;
    // Read before presenting: after it the back buffer is undefined.
    if (!platform::sdl::PngFile::save(window->readPixels(), options_.screenshot, error)) {
      err << "shapefall: " << error << '\n';
      return false;
    }
    saved = true;
    return true;
  };
  hooks.afterFrame = [&] {
    if (running->drawnFrames() != 1) return;
    firstFrame = Clock::now();
    // The audio device opens after the first frame is on screen: probing for
    // it can take longer than everything else before that frame.
    engine.audio().setOutput(SdlWindow::openAudio());
    // While the device opens: no later play waits for its clip to be made.
    game::SoundRecipes::buildAll();
  };
  hooks.afterGameFrame = [&daily] { daily->afterFrame(); };
  FrameDriver driver(options_, engine, *session, &host, out, err, std::move(hooks));
  running = &driver;
  if (!driver.start()) return 2;
  GameSetup::settleLog(options_);
  while (driver.step()) {
  }
  if (screenshot && !saved) {
    if (driver.closed())
      err << "shapefall: the window closed after " << driver.gameFrames() << " of "
          << options_.frames << " frames; no screenshot written\n";
    return 1;
  }
  const int recorded = driver.writeRecord();
  driver.printReport();
  driver.printState();
  if (options_.stats) {
    printStats(out, driver.stats(), *window);
    // For a start-up benchmark, which reads the clock before it starts us.
    out << "stats: first frame presented at steady clock "
        << std::chrono::duration_cast<std::chrono::nanoseconds>(firstFrame.time_since_epoch())
               .count()
        << " ns\n";
  }
  return recorded;
}

void WindowRunner::printStats(std::ostream& out, const FrameStats& stats,
                              const platform::sdl::SdlWindow& window) {
  // The last minute of play: a long autoplay run is busiest at its end.
  constexpr std::size_t kWindow = 3600;
  const platform::Vec2 size = window.outputSize();
  const auto r = window.stats();
  out << "stats: renderer " << window.rendererName() << ", " << static_cast<int>(size.x) << "x"
      << static_cast<int>(size.y) << " pixels, " << stats.frames() << " frames (the last "
      << std::min<long>(stats.frames(), kWindow) << " below)\n";
  stats.print(out, kWindow);
  const long lookups = r.textHits + r.textMisses;
  char line[200];
  std::snprintf(
      line, sizeof line,
      "text cache: hit rate %.2f %% (%ld hits, %ld misses); %.1f draw calls and %.0f "
      "triangles a frame\n",
      lookups ? 100.0 * static_cast<double>(r.textHits) / static_cast<double>(lookups) : 100.0,
      r.textHits, r.textMisses,
      r.frames ? static_cast<double>(r.drawCalls) / static_cast<double>(r.frames) : 0.0,
      r.frames ? static_cast<double>(r.triangles) / static_cast<double>(r.frames) : 0.0);
  out << line;
}

}  // namespace app
