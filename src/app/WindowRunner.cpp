#include "app/WindowRunner.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "app/AutoplayBot.hpp"
#include "app/FrameStats.hpp"
#include "app/GameSetup.hpp"
#include "app/TapScript.hpp"
#include "platform/core/Engine.hpp"
#include "platform/sdl/PngFile.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "state/GameState.hpp"
#include "state/StatePrinter.hpp"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void printStats(std::ostream& out, const FrameStats& stats,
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

}  // namespace

int WindowRunner::run(std::ostream& out, std::ostream& err) {
  using platform::sdl::SdlWindow;
  const bool screenshot = options_.mode == CommandLine::Mode::Screenshot;

  SdlWindow::Config config;
  config.title = "Shapefall";
  config.vsync = !screenshot;  // a screenshot run is not paced by the display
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
  if (!GameSetup::prepare(options_, engine)) return 2;
  // The audio device opens after the first frame is on screen: probing for
  // it can take longer than everything else before that frame.
  engine.setScreenSize(window->outputSize());
  engine.loadSceneNow(options_.scene);
  std::unique_ptr<AutoplayBot> bot;
  if (options_.autoplay) bot = std::make_unique<AutoplayBot>(engine);

  FrameStats stats;
  Clock::time_point firstFrame{};
  long frame = 0;
  bool saved = false;
  window->frameSeconds();  // starts the clock
  while (options_.frames < 0 || frame < options_.frames) {
    const Clock::time_point begin = Clock::now();
    if (!window->pollEvents(engine.input())) break;
    engine.setScreenSize(window->outputSize());
    TapScript::apply(options_.taps, engine, frame);
    if (hooks_.beforeFrame) hooks_.beforeFrame(engine, frame);
    if (bot) bot->beforeFrame();
    const double real = window->frameSeconds();

    const Clock::time_point update = Clock::now();
    engine.frame(screenshot ? options_.dt : static_cast<float>(real));
    if (bot) bot->afterFrame();
    const Clock::time_point draw = Clock::now();
    window->draw(engine);
    const Clock::time_point present = Clock::now();
    if (screenshot && frame + 1 == options_.frames) {
      // Read before presenting: after it the back buffer is undefined.
      if (!platform::sdl::PngFile::save(window->readPixels(), options_.screenshot, error)) {
        err << "shapefall: " << error << '\n';
        return 1;
      }
      saved = true;
    }
    window->present();
    const Clock::time_point end = Clock::now();
    if (frame == 0) {
      firstFrame = end;
      engine.audio().setOutput(SdlWindow::openAudio());
    }

    const double fixed = engine.lastFixedStepSeconds();
    const double frameTime = seconds(update, draw);
    stats.add({seconds(begin, end), frameTime > fixed ? frameTime - fixed : 0.0, fixed,
               seconds(draw, present), seconds(present, end)});
    if (!screenshot && !window->vsynced()) window->waitForFrameEnd(1.0 / 120.0);
    ++frame;
  }

  if (screenshot && !saved) {
    err << "shapefall: the window closed after " << frame << " of " << options_.frames
        << " frames; no screenshot written\n";
    return 1;
  }
  if (bot) out << bot->report(frame);
  if (options_.printState) game::StatePrinter::print(game::gameState(), out);
  if (options_.stats) {
    printStats(out, stats, *window);
    // For a start-up benchmark, which reads the clock before it starts us.
    out << "stats: first frame presented at steady clock "
        << std::chrono::duration_cast<std::chrono::nanoseconds>(firstFrame.time_since_epoch())
               .count()
        << " ns\n";
  }
  return 0;
}

}  // namespace app
