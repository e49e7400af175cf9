#include "app/WebRunner.hpp"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/AutoplayBot.hpp"
#include "app/DailyDriver.hpp"
#include "app/FrameStats.hpp"
#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/RunSession.hpp"
#include "app/TapScript.hpp"
#include "app/WindowRunner.hpp"
#include "daily/DailyChallenge.hpp"
#include "display/ReferenceCanvas.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/web/MainLoop.hpp"
#include "platform/web/WebPage.hpp"
#include "platform/web/WebTextInput.hpp"
#include "run/pauseParent.hpp"
#include "state/GameState.hpp"
#include "state/StatePrinter.hpp"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// The font packed into the page's data file (see cmake/Web.cmake).
constexpr const char* kPageFont = "/assets/font.ttf";

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// One window run on the page: the state the desktop keeps on its loop's
// stack lives here, on the heap, between the browser's calls.
class PageRun {
 public:
  explicit PageRun(const CommandLine& options) : options_(options) {}

  // Answers an exit code when the run cannot start, else 0.
  int open();
  // One frame; false once the run is over.
  bool frame();
  void finish();

 private:
  void pauseAfterHidden();

  const CommandLine options_;
  std::unique_ptr<platform::sdl::SdlWindow> window_;
  // After the window: its audio output must close before SDL shuts down.
  std::unique_ptr<platform::Engine> engine_;
  // Runs are recorded (the daily run goes to the board as its replay) and
  // the daily challenge is reached from the pages.
  std::unique_ptr<RunSession> session_;
  std::unique_ptr<DailyDriver> daily_;
  std::unique_ptr<AutoplayBot> bot_;
  platform::web::WebTextInput text_;  // the name page's field as an HTML input
  FrameStats stats_;
  long frame_ = 0;
  bool gameOver_ = false;
};

int PageRun::open() {
  using platform::sdl::SdlWindow;
  SdlWindow::Config config;
  // The browser paces the frames; SDL's vsync would ask for a loop timing
  // before the loop exists.
  config.vsync = false;
  config.width = static_cast<int>(game::ReferenceCanvas::kSize.x);
  config.height = static_cast<int>(game::ReferenceCanvas::kSize.y);
  config.fontPath = options_.font.empty() ? kPageFont : options_.font;
  SdlWindow::Failure failure = SdlWindow::Failure::None;
  std::string error;
  window_ = SdlWindow::open(config, failure, error);
  if (!window_) {
    std::cerr << "shapefall: " << (error.empty() ? "cannot open the canvas" : error) << '\n';
    return 1;
  }
  engine_ = std::make_unique<platform::Engine>();
  if (!GameSetup::prepare(options_, *engine_, &session_, &daily_)) return 2;
  engine_->audio().setOutput(SdlWindow::openAudio());
  engine_->setScreenSize(window_->outputSize());
  std::optional<game::DailyChallenge> day;
  if (options_.daily)
    day = options_.daily->empty() ? game::DailyChallenge::today()
                                  : game::DailyChallenge::fromDateText(*options_.daily);
  if (!day || !session_->startDaily(*day, error)) engine_->loadSceneNow(options_.scene);
  if (options_.autoplay) bot_ = std::make_unique<AutoplayBot>(*engine_);
  window_->frameSeconds();  // starts the clock
  return 0;
}

// The browser stops the frames of a hidden page; a run it stopped comes
// back paused, as if the player had pressed pause before leaving.
void PageRun::pauseAfterHidden() {
  if (!platform::web::WebPage::takeWasHidden()) return;
  if (engine_->scenes().activeScene() != game::menus::kGame) return;
  if (engine_->time().timeScale() <= 0.0f) return;  // paused, or a panel shows
  platform::GameObject* root = engine_->find("pauseParent");
  if (!root) return;
  if (auto* pause = root->getComponent<game::pauseParent>()) pause->pause();
}

bool PageRun::frame() {
  if (options_.frames >= 0 && frame_ >= options_.frames) return false;
  const Clock::time_point begin = Clock::now();
  text_.sync(engine_->input().text());
  if (!window_->pollEvents(engine_->input())) return false;
  pauseAfterHidden();
  engine_->setScreenSize(window_->outputSize());
  TapScript::apply(options_.taps, *engine_, frame_);
  if (bot_) bot_->beforeFrame();
  const double real = window_->frameSeconds();

  const Clock::time_point update = Clock::now();
  float dt = static_cast<float>(real);
  if (session_->beforeFrame(dt)) {
    engine_->frame(dt);
    session_->afterFrame(dt);
  } else {
    // A replay watched from the board has ended: back to the menu.
    session_->stopPlayback();
    engine_->loadSceneNow(game::menus::kStartMenu);
  }
  daily_->afterFrame();
  if (bot_) bot_->afterFrame();
  const Clock::time_point draw = Clock::now();
  window_->draw(*engine_);
  const Clock::time_point present = Clock::now();
  window_->present();
  const Clock::time_point end = Clock::now();

  const double fixed = engine_->lastFixedStepSeconds();
  const double frameTime = seconds(update, draw);
  stats_.add({seconds(begin, end), frameTime > fixed ? frameTime - fixed : 0.0, fixed,
              seconds(draw, present), seconds(present, end)});
  if (frame_ == 0) platform::web::WebPage::firstFrameDrawn();

  // The end of a run is worth keeping at once: the last per-frame save holds
  // the run's money, and the tab may be closed on the game-over panel.
  const bool gameOver = game::gameState().SceneTransition.gameOver;
  if (gameOver && !gameOver_) platform::web::WebPage::writeBack();
  gameOver_ = gameOver;
  ++frame_;
  return true;
}

void PageRun::finish() {
  if (bot_) std::cout << bot_->report(frame_);
  if (options_.printState) game::StatePrinter::print(game::gameState(), std::cout);
  if (options_.stats) WindowRunner::printStats(std::cout, stats_, *window_);
  std::cout.flush();
  bot_.reset();
  daily_.reset();  // its calls go before the engine's HTTP client
  session_.reset();
  engine_.reset();  // the scene's end saves what is left
}

}  // namespace

int WebRunner::start(const CommandLine& options) {
  int code = 0;
  switch (options.mode) {
    case CommandLine::Mode::Headless:
      code = HeadlessRunner(options).run(std::cout);
      std::cout.flush();
      platform::web::WebPage::writeBack();
      platform::web::WebPage::exited(code);
      return code;
    case CommandLine::Mode::Screenshot:
      std::cerr << "shapefall: --screenshot is for the desktop build\n";
      platform::web::WebPage::exited(2);
      return 2;
    case CommandLine::Mode::Window:
      break;
  }
  auto run = std::make_shared<PageRun>(options);
  if ((code = run->open()) != 0) {
    platform::web::WebPage::exited(code);
    return code;
  }
  platform::web::MainLoop::start([run] {
    if (run->frame()) return true;
    run->finish();
    platform::web::WebPage::writeBack();
    platform::web::WebPage::exited(0);
    return false;
  });
  return 0;
}

}  // namespace app
