#include "app/WebRunner.hpp"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/DailyDriver.hpp"
#include "app/FrameDriver.hpp"
#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/RunSession.hpp"
#include "app/WindowHost.hpp"
#include "app/WindowRunner.hpp"
#include "daily/DailyChallenge.hpp"
#include "display/ReferenceCanvas.hpp"
#include "menus/SceneIndex.hpp"
#include "menus/StartMenu.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/web/MainLoop.hpp"
#include "platform/web/WebPage.hpp"
#include "platform/web/WebTextInput.hpp"
#include "run/pauseParent.hpp"
#include "sound/SoundRecipes.hpp"
#include "state/GameState.hpp"

namespace app {
namespace {

// The font packed into the page's data file (see cmake/Web.cmake).
constexpr const char* kPageFont = "/assets/font.ttf";
// Where the page puts the file of ?replay= before main (module.pre.js).
constexpr std::string_view kFetchedReplay = "/replay/run.sfr";

// A replay the page cannot play: one line in the console, and the same on
// the start menu's card, which comes up instead.
// The refusal names what the page was asked for (?replay=...), not the
// folder the page fetched it into.
void refuseReplay(std::string why) {
  const std::string asked = platform::web::WebPage::replayAsked();
  for (std::size_t at; !asked.empty() && (at = why.find(kFetchedReplay)) != std::string::npos;)
    why.replace(at, kFetchedReplay.size(), asked);
  std::cerr << "shapefall: cannot play the replay: " << why << '\n';
  // On the card the reason comes first and what was asked for after it: a
  // long address is what the card shortens, never the reason.
  std::string reason = why;
  if (!asked.empty() && reason.rfind(asked + ": ", 0) == 0) reason.erase(0, asked.size() + 2);
  std::string notice = std::string(game::StartMenu::kReplayNotice) + reason;
  if (!asked.empty() && reason.find(asked) == std::string::npos) notice += " (" + asked + ")";
  game::gameState().SaveSystem.notice = notice;
}

// One window run on the page: what the desktop keeps on its loop's stack
// lives here, on the heap, between the browser's calls.
class PageRun {
 public:
  explicit PageRun(const CommandLine& options) : options_(options) {}

  // Answers an exit code when the run cannot start, else 0.
  int open();
  // One drawn frame; false once the run is over.
  bool frame() { return driver_->step(); }
  // Prints what the desktop prints at the end; answers the exit code.
  int finish();

 private:
  void pauseAfterHidden();
  void afterFrame();

  const CommandLine options_;
  std::unique_ptr<platform::sdl::SdlWindow> window_;
  std::unique_ptr<WindowHost> host_;
  // After the window: its audio output must close before SDL shuts down.
  std::unique_ptr<platform::Engine> engine_;
  // Runs are recorded (the daily run goes to the board as its replay) and
  // the daily challenge is reached from the pages.
  std::unique_ptr<RunSession> session_;
  std::unique_ptr<DailyDriver> daily_;
  std::unique_ptr<FrameDriver> driver_;
  platform::web::WebTextInput text_;  // the name page's field as an HTML input
  bool gameOver_ = false;
};

int PageRun::open() {
  using platform::sdl::SdlWindow;
  SdlWindow::Config config;
  // SDL writes the window's title into the tab's.
  config.title = "Shapefall";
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
  host_ = std::make_unique<WindowHost>(*window_, false);
  engine_ = std::make_unique<platform::Engine>();
  if (!GameSetup::prepare(options_, *engine_, &session_, &daily_)) return 2;
  engine_->audio().setOutput(SdlWindow::openAudio());
  engine_->input().setTouchScreen(platform::web::WebPage::touchFirst());
  FrameDriver::Hooks hooks;
  hooks.afterPoll = [this] { pauseAfterHidden(); };
  hooks.afterFrame = [this] { afterFrame(); };
  hooks.afterGameFrame = [this] { daily_->afterFrame(); };
  hooks.replayRefused = [](const std::string& error) { refuseReplay(error); };
  driver_ = std::make_unique<FrameDriver>(options_, *engine_, *session_, host_.get(), std::cout,
                                          std::cerr, std::move(hooks));
  const std::string refused = platform::web::WebPage::takeReplayProblem();
  if (!refused.empty()) refuseReplay(refused);
  return driver_->start() ? 0 : 2;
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

void PageRun::afterFrame() {
  if (driver_->drawnFrames() == 1) {
    platform::web::WebPage::firstFrameDrawn();
    // Once the first frame is up: no later play waits for its clip to be made.
    game::SoundRecipes::buildAll();
  }
  platform::web::WebPage::countFrames(driver_->gameFrames(), driver_->drawnFrames());
  // The HTML field follows the game's typed text before the next frame's events.
  text_.sync(engine_->input().text());
  // The end of a run is worth keeping at once: the last per-frame save holds
  // the run's money, and the tab may be closed on the game-over panel.
  const bool gameOver = game::gameState().SceneTransition.gameOver;
  if (gameOver && !gameOver_) platform::web::WebPage::writeBack();
  gameOver_ = gameOver;
}

int PageRun::finish() {
  const int code = driver_->writeRecord();
  driver_->printReport();
  driver_->printState();
  if (options_.stats) WindowRunner::printStats(std::cout, driver_->stats(), *window_);
  std::cout.flush();
  driver_.reset();
  daily_.reset();  // its calls go before the engine's HTTP client
  session_.reset();
  engine_.reset();  // the scene's end saves what is left
  return code;
}

}  // namespace

int WebRunner::start(const CommandLine& options) {
  int code = 0;
  if (options.logFile.empty()) platform::web::WebPage::logToConsole();
  platform::Storage::setPersistenceProbe(&platform::web::WebPage::storageProblem);
  platform::Storage::setInBrowser(true);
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
    const int result = run->finish();
    platform::web::WebPage::writeBack();
    platform::web::WebPage::exited(result);
    return false;
  });
  return 0;
}

}  // namespace app
