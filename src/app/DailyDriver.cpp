#include "app/DailyDriver.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <utility>

#include "app/RunSession.hpp"
#include "daily/DailyChallenge.hpp"
#include "menus/SceneIndex.hpp"
#include "online/DailyBests.hpp"
#include "online/DayLabel.hpp"
#include "online/ServerAddress.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/storage/Storage.hpp"
#include "profile/SaveSystem.hpp"
#include "replay/ReplayCodec.hpp"
#include "run/RunEnd.hpp"
#include "scenes/DailyPanel.hpp"
#include "state/GameState.hpp"

namespace app {
namespace {

// --server, else the settings file's "server=", else none. In the browser
// the page's own origin (the server that served it) when neither is given.
std::optional<std::string> serverFor(const CommandLine& options) {
  if (!options.server.empty()) return options.server;
  const std::string fromFile = game::SaveSystem::settings().server;
  if (!fromFile.empty()) {
    std::string why;
    std::optional<std::string> address = game::ServerAddress::parse(fromFile, why);
    if (!address) platform::Log::error("settings: server ignored: " + why);
    // A bad address in the settings ends the search here with no server, even in the browser.
    return address;
  }
#ifdef __EMSCRIPTEN__
  return std::string();
#else
  return std::nullopt;
#endif
}

}  // namespace

DailyDriver::DailyDriver(platform::Engine& engine, const CommandLine& options) : engine_(engine) {
  std::optional<std::string> server = serverFor(options);
  if (server) engine_.setHttp(platform::HttpClient::create());
  board_ =
      std::make_unique<game::Leaderboard>(engine_.http(), server, platform::Storage::directory());
  sync_ = std::make_unique<SyncDriver>(engine_, std::move(server), *board_);
  links_.board = board_.get();
  links_.sync = &sync_->sync();
  if (!options.link.empty()) {
    if (!sync_->sync().on())
      platform::Log::error("link: there is no server to link through");
    else
      sync_->sync().enterCode(options.link, true, "Computer");
  }
  links_.playToday = [this] { playAsked_ = true; };
  links_.watch = [this](std::string replay) { watchAsked_ = std::move(replay); };
}

// The board holds calls on the engine's client: it goes first.
DailyDriver::~DailyDriver() {
  keepBest(true);
  sync_.reset();
  board_.reset();
}

void DailyDriver::attach(RunSession& session) {
  session_ = &session;
  auto previous = std::move(session.onRunBuilt);
  session.onRunBuilt = [this, previous = std::move(previous)](platform::Engine& e) {
    if (previous) previous(e);
    handedOver_ = false;
    const std::optional<game::DailyChallenge> day = session_->daily();
    if (!day || session_->playing()) return;
    const auto bests = game::DailyBests::load(board_->home());
    const auto dayBest = bests.find(day->date());
    scenes::DailyPanel::add(
        e, {.day = game::DayLabel::of(*day),
            .board = board_.get(),
            .key = &key_,
            .onBoard = [&e] { e.scenes().load(game::menus::kBoard); },
            .dayBest = dayBest == bests.end()
                           ? 0
                           : static_cast<std::int32_t>(std::min<std::int64_t>(
                                 dayBest->second, std::numeric_limits<std::int32_t>::max()))});
    key_.clear();
  };
  sync_->attach(session);
}

void DailyDriver::afterFrame() {
  board_->update();
  sync_->afterFrame();
  keepBest();
  if (!session_) return;
  if (session_->daily() && session_->recording() && !handedOver_) {
    if (game::RunEnd::runOver(engine_)) endOfRun();
  }
  if (playAsked_) {
    playAsked_ = false;
    std::string error;
    if (!session_->startDaily(game::DailyChallenge::today(), error))
      platform::Log::error("daily: " + error);
  }
  if (watchAsked_) {
    std::string error;
    std::optional<replay::Replay> replay = replay::ReplayCodec::decode(*watchAsked_, error);
    watchAsked_.reset();
    if (!replay || !session_->startPlayback(std::move(*replay), error))
      platform::Log::error("board: cannot play the run: " + error);
  }
}

void DailyDriver::endOfRun() {
  handedOver_ = true;
  const std::optional<std::string> bytes = session_->lastRunBytes();
  const std::optional<game::DailyChallenge> day = session_->daily();
  if (!bytes || !day) return;
  const std::int64_t score = game::gameState().GameManager.score;
  key_ = board_->submit(day->board(), score, *bytes);
  anyRun_ = true;
  unjudged_ = UnjudgedBest{day->date(), score};
  keepBest();
}

void DailyDriver::keepBest(bool leaving) {
  if (!unjudged_) return;
  const game::Submission s = board_->status(key_);
  using State = game::Submission::State;
  // Only a run the board took, or one it has not judged yet, is a best; one
  // it refused is not. A run sent and not yet judged as the game closes
  // counts as waiting.
  if (s.state == State::Sending && !leaving) return;
  if (s.state != State::Rejected)
    game::DailyBests::record(board_->home(), game::DailyChallenge::today().date(), unjudged_->date,
                             s.state == State::Verified ? s.score : unjudged_->score);
  unjudged_.reset();
}

std::optional<game::Submission> DailyDriver::lastSubmission() const {
  if (!anyRun_) return std::nullopt;
  return board_->status(key_);
}

void DailyDriver::settle(double seconds) {
#ifdef __EMSCRIPTEN__
  // The page's exchanges answer only once control is back with the browser:
  // a loop here would wait out every second and hear nothing. What waits
  // stays in the outboxes (IndexedDB) for the next start.
  (void)seconds;
#else
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while ((board_->busy() || sync_->busy()) && std::chrono::steady_clock::now() < until) {
    engine_.http().dispatch();
    board_->update();
    sync_->afterFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The last answer's merge, when no run is on.
  sync_->afterFrame();
#endif
  keepBest();
}

}  // namespace app
