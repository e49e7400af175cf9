#include "app/WindowRun.hpp"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

#include "app/DailyDriver.hpp"
#include "app/FrameStats.hpp"
#include "app/GameSetup.hpp"
#include "app/RunSession.hpp"
#include "app/WindowHost.hpp"
#include "display/ReferenceCanvas.hpp"
#include "platform/core/Engine.hpp"
#include "sound/SoundRecipes.hpp"

namespace app {
namespace {

using platform::sdl::SdlWindow;

// What --stats prints: the renderer, the frame times of the last minute and
// the text cache's figures.
void printStats(std::ostream& out, const FrameStats& stats, const SdlWindow& window) {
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

WindowRun::WindowRun(const CommandLine& options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {}

WindowRun::~WindowRun() { close(); }

int WindowRun::open(const Setup& setup, FrameDriver::Hooks hooks) {
  assert(!hooks.afterGameFrame && "WindowRun: the per-game-frame hook is the daily board's");
  SdlWindow::Config config = setup.window;
  config.title = "Shapefall";  // in the browser, SDL writes it into the tab's
  config.width = static_cast<int>(game::ReferenceCanvas::kSize.x);
  config.height = static_cast<int>(game::ReferenceCanvas::kSize.y);
  if (!options_.font.empty()) config.fontPath = options_.font;
  SdlWindow::Failure failure = SdlWindow::Failure::None;
  std::string error;
  window_ = SdlWindow::open(config, failure, error);
  if (!window_) {
    if (failure == SdlWindow::Failure::NoDisplay && setup.noDisplay)
      err_ << setup.noDisplay << '\n';
    else
      err_ << "shapefall: "
           << (error.empty() ? std::string("cannot open the ") + setup.surface : error) << '\n';
    return 1;
  }
  host_ = std::make_unique<WindowHost>(*window_, setup.paced);
  engine_ = std::make_unique<platform::Engine>();
  if (!GameSetup::prepare(options_, *engine_, &session_, &daily_)) return 2;
  engine_->input().setTouchScreen(setup.touchScreen);
  std::function<void()> frontEnd = std::move(hooks.afterFrame);
  hooks.afterFrame = [this, frontEnd = std::move(frontEnd)] {
    if (frontEnd) frontEnd();
    if (driver_->drawnFrames() == 1) afterFirstFrame();
  };
  hooks.afterGameFrame = [this] { daily_->afterFrame(); };
  driver_ = std::make_unique<FrameDriver>(options_, *engine_, *session_, host_.get(), out_, err_,
                                          std::move(hooks));
  return driver_->start() ? 0 : 2;
}

// The audio device opens once the first frame is on screen: probing for it
// can take longer than everything else before that frame. While it opens,
// every clip is made, so no later play waits for its clip.
void WindowRun::afterFirstFrame() {
  engine_->audio().setOutput(SdlWindow::openAudio());
  game::SoundRecipes::buildAll();
}

bool WindowRun::step() { return driver_->step(); }

int WindowRun::finish() {
  const int code = driver_->writeRecord();
  driver_->printReport();
  driver_->printState();
  if (options_.stats) printStats(out_, driver_->stats(), *window_);
  out_.flush();
  return code;
}

void WindowRun::close() {
  driver_.reset();
  daily_.reset();  // its calls go before the engine's HTTP client
  session_.reset();
  engine_.reset();  // the scene's end saves what is left
}

}  // namespace app
