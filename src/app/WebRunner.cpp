#include "app/WebRunner.hpp"

#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/FrameDriver.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/WindowRun.hpp"
#include "menus/SceneIndex.hpp"
#include "menus/StartMenu.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/web/MainLoop.hpp"
#include "platform/web/WebPage.hpp"
#include "platform/web/WebTextInput.hpp"
#include "run/pauseParent.hpp"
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
  explicit PageRun(const CommandLine& options)
      : options_(options), run_(options_, std::cout, std::cerr) {}

  // Answers an exit code when the run cannot start, else 0.
  int open();
  // One drawn frame; false once the run is over.
  bool frame() { return run_.step(); }
  // Prints what the desktop prints at the end and ends the game; answers
  // the exit code.
  int finish();

 private:
  void pauseAfterHidden();
  void afterFrame();

  const CommandLine options_;
  WindowRun run_;
  platform::web::WebTextInput text_;  // the name page's field as an HTML input
  bool gameOver_ = false;
};

int PageRun::open() {
  FrameDriver::Hooks hooks;
  hooks.afterPoll = [this] { pauseAfterHidden(); };
  hooks.afterFrame = [this] { afterFrame(); };
  hooks.replayRefused = [](const std::string& error) { refuseReplay(error); };
  // Before the start menu is built, which shows it.
  const std::string refused = platform::web::WebPage::takeReplayProblem();
  if (!refused.empty()) refuseReplay(refused);
  // The browser paces the frames; SDL's vsync would ask for a loop timing
  // before the loop exists.
  WindowRun::Setup setup;
  setup.window.vsync = false;
  setup.window.fontPath = kPageFont;
  setup.paced = false;
  setup.surface = "canvas";
  setup.touchScreen = platform::web::WebPage::touchFirst();
  return run_.open(setup, std::move(hooks));
}

// The browser stops the frames of a hidden page; a run it stopped comes
// back paused, as if the player had pressed pause before leaving.
void PageRun::pauseAfterHidden() {
  if (!platform::web::WebPage::takeWasHidden()) return;
  platform::Engine& engine = run_.engine();
  if (engine.scenes().activeScene() != game::menus::kGame) return;
  if (engine.time().timeScale() <= 0.0f) return;  // paused, or a panel shows
  platform::GameObject* root = engine.find("pauseParent");
  if (!root) return;
  if (auto* pause = root->getComponent<game::pauseParent>()) pause->pause();
}

void PageRun::afterFrame() {
  const FrameDriver& driver = run_.driver();
  if (driver.drawnFrames() == 1) platform::web::WebPage::firstFrameDrawn();
  platform::web::WebPage::countFrames(driver.gameFrames(), driver.drawnFrames());
  // The HTML field follows the game's typed text before the next frame's events.
  text_.sync(run_.engine().input().text());
  // The end of a run is worth keeping at once: the last per-frame save holds
  // the run's money, and the tab may be closed on the game-over panel.
  const bool gameOver = game::gameState().SceneTransition.gameOver;
  if (gameOver && !gameOver_) platform::web::WebPage::writeBack();
  gameOver_ = gameOver;
}

int PageRun::finish() {
  const int code = run_.finish();
  run_.close();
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
