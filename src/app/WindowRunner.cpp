#include "app/WindowRunner.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/AutoplayBot.hpp"
#include "app/DailyDriver.hpp"
#include "app/FrameStats.hpp"
#include "app/GameSetup.hpp"
#include "app/ReplayCodec.hpp"
#include "app/RunSession.hpp"
#include "app/TapScript.hpp"
#include "daily/DailyChallenge.hpp"
#include "display/ReferenceCanvas.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/sdl/PngFile.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "scenes/GameHud.hpp"
#include "scenes/RunPanels.hpp"
#include "state/GameState.hpp"
#include "state/StatePrinter.hpp"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

int WindowRunner::run(std::ostream& out, std::ostream& err) {
  using platform::sdl::SdlWindow;
  const bool screenshot = options_.mode == CommandLine::Mode::Screenshot;

  SdlWindow::Config config;
  config.title = "Shapefall";
  config.width = static_cast<int>(game::ReferenceCanvas::kSize.x);
  config.height = static_cast<int>(game::ReferenceCanvas::kSize.y);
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
  std::unique_ptr<RunSession> session;
  std::unique_ptr<DailyDriver> daily;
  if (!GameSetup::prepare(options_, engine, &session, &daily)) return 2;
  bool watchAsked = false;
  session->onRunBuilt = [&watchAsked, &session,
                         daily = std::move(session->onRunBuilt)](platform::Engine& e) {
    if (daily) daily(e);
    scenes::RunPanels::addWatchReplay(e, [&watchAsked] { watchAsked = true; });
    if (session->playing()) scenes::GameHud::addReplayBadge(e);
  };
  // The audio device opens after the first frame is on screen: probing for
  // it can take longer than everything else before that frame.
  engine.setScreenSize(window->outputSize());
  if (!options_.replay.empty()) {
    std::optional<Replay> replay = ReplayCodec::read(options_.replay, error);
    if (!replay || !session->startPlayback(std::move(*replay), error)) {
      err << "shapefall: " << error << '\n';
      return 2;
    }
  } else if (options_.daily) {
    const std::optional<game::DailyChallenge> day =
        options_.daily->empty() ? game::DailyChallenge::today()
                                : game::DailyChallenge::fromDateText(*options_.daily);
    if (!day || !session->startDaily(*day, error)) {
      err << "shapefall: " << (day ? error : "bad --daily date") << '\n';
      return 2;
    }
  } else {
    engine.loadSceneNow(options_.scene);
  }
  engine.time().setFramesPerDraw(options_.speed);
  std::unique_ptr<AutoplayBot> bot;
  if (options_.autoplay) bot = std::make_unique<AutoplayBot>(engine);

  // The end of a replay stays on screen this many drawn frames (or until a
  // press) before the live game comes back at the start menu.
  constexpr int kHoldReplayEnd = 120;
  int heldReplayEnd = 0;
  bool statePrinted = false;  // a replay from the command line prints at its end
  auto endReplay = [&] {
    if (options_.printState && !options_.replay.empty() && !statePrinted) {
      game::StatePrinter::print(game::gameState(), out);
      statePrinted = true;
    }
    session->stopPlayback();
    engine.setScreenSize(window->outputSize());
    engine.loadSceneNow(game::menus::kStartMenu);
    heldReplayEnd = 0;
  };
  bool wasRecording = false;
  auto writeRecord = [&] {
    if (options_.record.empty()) return;
    const std::optional<std::string> run = session->lastRunBytes();
    if (run && !ReplayCodec::writeBytes(*run, options_.record, error))
      err << "shapefall: " << error << '\n';
  };

  FrameStats stats;
  Clock::time_point firstFrame{};
  long frame = 0;       // drawn frames
  long gameFrames = 0;  // whole game frames: more than drawn ones under fast-forward
  bool saved = false;
  window->frameSeconds();  // starts the clock
  while (options_.frames < 0 || frame < options_.frames) {
    const Clock::time_point begin = Clock::now();
    if (!window->pollEvents(engine.input())) break;
    const platform::Vec2 screen = window->outputSize();
    engine.setScreenSize(screen);
    TapScript::apply(options_.taps, engine, frame);
    if (hooks_.beforeFrame) hooks_.beforeFrame(engine, frame);
    const double real = window->frameSeconds();

    const Clock::time_point update = Clock::now();
    double fixed = 0.0;
    // Fast-forward: whole frames, each with its own update and fixed steps,
    // so every rule and timer runs as at 1x.
    const int perDraw = engine.time().framesPerDraw();
    for (int i = 0; i < perDraw; ++i) {
      if (bot) bot->beforeFrame();
      float dt = screenshot ? options_.dt : static_cast<float>(real);
      if (!session->beforeFrame(dt)) {
        // A replay that has ended holds its last frame (no frame runs: the
        // live input is read and dropped); a press or the back key ends the
        // hold early.
        platform::Input& input = engine.input();
        input.beginFrame();
        if (++heldReplayEnd >= kHoldReplayEnd || input.liveBackPressed() ||
            input.primaryPressBeganThisFrame())
          endReplay();
        break;
      }
      engine.frame(dt);
      ++gameFrames;
      session->afterFrame(dt);
      daily->afterFrame();
      fixed += engine.lastFixedStepSeconds();
      if (bot) bot->afterFrame();
      if (watchAsked) break;
    }
    if (session->playing()) {
      const platform::Input& input = engine.input();
      // The viewer may fast-forward a replay too (F); the recorded run's own
      // presses still count.
      constexpr auto kF = platform::Keys::Mask{1} << platform::Keys::kFastForward;
      platform::Time& time = engine.time();
      if ((input.liveKeys().pressed & kF) && time.timeScale() > 0.0f)
        time.setFramesPerDraw(time.framesPerDraw() % platform::Time::kMaxFramesPerDraw + 1);
      if (input.liveBackPressed()) endReplay();
    }
    if (wasRecording && !session->recording()) writeRecord();
    wasRecording = session->recording();
    if (watchAsked) {
      watchAsked = false;
      if (std::optional<Replay> run = session->lastRun(); run && !session->playing()) {
        if (!session->startPlayback(std::move(*run), error)) err << "shapefall: " << error << '\n';
      }
    }
    engine.setScreenSize(screen);  // a replay plays at the size it was recorded at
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

    const double frameTime = seconds(update, draw);
    stats.add({seconds(begin, end), frameTime > fixed ? frameTime - fixed : 0.0, fixed,
               seconds(draw, present), seconds(present, end)});
    if (!screenshot && !window->vsynced()) window->waitForFrameEnd(1.0 / 120.0);
    ++frame;
  }
  if (session->recording()) writeRecord();

  if (screenshot && !saved) {
    err << "shapefall: the window closed after " << frame << " of " << options_.frames
        << " frames; no screenshot written\n";
    return 1;
  }
  if (bot) out << bot->report(gameFrames);
  if (options_.printState && !statePrinted) game::StatePrinter::print(game::gameState(), out);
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
