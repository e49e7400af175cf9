#include "app/SyncDriver.hpp"

#include <utility>

#include "app/RunSession.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/storage/Storage.hpp"
#include "state/GameState.hpp"

namespace app {

SyncDriver::SyncDriver(platform::Engine& engine, std::optional<std::string> server,
                       game::Leaderboard& board)
    : engine_(engine),
      sync_(std::make_unique<game::ProfileSync>(engine.http(), std::move(server),
                                                platform::Storage::directory(), board)) {}

void SyncDriver::attach(RunSession& session) {
  session_ = &session;
  auto previous = std::move(session.onRunBuilt);
  session.onRunBuilt = [this, previous = std::move(previous)](platform::Engine& e) {
    if (previous) previous(e);
    // The scene's Player loads the profile the run starts from in its
    // creation step, after the build: the run opens after the frame.
    if (!session_->daily() && !session_->playing()) runBuilt_ = true;
  };
}

bool SyncDriver::betweenRuns() const {
  if (session_ && (session_->daily() || session_->playing())) return false;
  return engine_.scenes().activeScene() != game::menus::kGame;
}

void SyncDriver::afterFrame() {
  const bool between = betweenRuns();
  const auto& t = game::gameState().SceneTransition;
  if (runBuilt_) {
    // A run that was on (RETRY) ends here, at what the new one starts from.
    runBuilt_ = false;
    if (!between) sync_->runStarted(t.money, t.highScore);
  } else if (between && sync_->runOpen()) {
    // The run's scene is gone; the page now shown loaded what it saved last.
    sync_->runEnded(t.money, t.highScore);
  }
  sync_->update(between);
  if (!sync_->takeApplied()) return;
  // A page that shows the profile loads it again; others load it when built.
  const int scene = engine_.scenes().activeScene();
  if (scene == game::menus::kStartMenu || scene == game::menus::kUpgrades ||
      scene == game::menus::kThemes)
    engine_.scenes().load(scene);
}

}  // namespace app
