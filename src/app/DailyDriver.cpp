#include "app/DailyDriver.hpp"

#include <chrono>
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
  board_ = std::make_unique<game::Leaderboard>(engine_.http(), std::move(server),
                                               platform::Storage::directory());
  links_.board = board_.get();
  links_.playToday = [this] { playAsked_ = true; };
  links_.watch = [this](std::string replay) { watchAsked_ = std::move(replay); };
}

// The board holds calls on the engine's client: it goes first.
DailyDriver::~DailyDriver() { board_.reset(); }

void DailyDriver::attach(RunSession& session) {
  session_ = &session;
  auto previous = std::move(session.onRunBuilt);
  session.onRunBuilt = [this, previous = std::move(previous)](platform::Engine& e) {
    if (previous) previous(e);
    handedOver_ = false;
    const std::optional<game::DailyChallenge> day = session_->daily();
    if (!day || session_->playing()) return;
    scenes::DailyPanel::add(
        e, {.day = game::DayLabel::of(*day), .board = board_.get(), .key = &key_, .onBoard = [&e] {
              e.scenes().load(game::menus::kBoard);
            }});
    key_.clear();
  };
}

void DailyDriver::afterFrame() {
  board_->update();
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
  game::DailyBests::record(board_->home(), game::DailyChallenge::today().date(), day->date(),
                           score);
}

std::optional<game::Submission> DailyDriver::lastSubmission() const {
  if (!anyRun_) return std::nullopt;
  return board_->status(key_);
}

void DailyDriver::settle(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (board_->busy() && std::chrono::steady_clock::now() < until) {
    engine_.http().dispatch();
    board_->update();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace app
