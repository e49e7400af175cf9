#include "app/FrameDriver.hpp"

#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "app/AutoplayBot.hpp"
#include "app/FrameHost.hpp"
#include "app/RunSession.hpp"
#include "daily/DailyChallenge.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "replay/ReplayCodec.hpp"
#include "replay/TapScript.hpp"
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

FrameDriver::FrameDriver(const CommandLine& options, platform::Engine& engine, RunSession& session,
                         FrameHost* host, std::ostream& out, std::ostream& err, Hooks hooks)
    : options_(options),
      engine_(engine),
      session_(session),
      host_(host),
      out_(out),
      err_(err),
      hooks_(std::move(hooks)) {}

FrameDriver::~FrameDriver() = default;

bool FrameDriver::start() {
  if (!options_.record.empty() &&
      !std::ofstream(options_.record, std::ios::binary | std::ios::app)) {
    err_ << "shapefall: cannot write replay file '" << options_.record << "'\n";
    return false;
  }
  if (host_) {
    // After what is there already (the daily board's panel line and BOARD).
    session_.onRunBuilt = [this, before = std::move(session_.onRunBuilt)](platform::Engine& e) {
      if (before) before(e);
      scenes::RunPanels::addWatchReplay(e, [this] { watchAsked_ = true; });
      if (session_.playing()) scenes::GameHud::addReplayBadge(e, viewerSpeed_);
    };
    engine_.setScreenSize(host_->screenSize());
  }
  viewerSpeed_ = options_.speed;
  std::string error;
  if (options_.daily) {
    const std::optional<game::DailyChallenge> day =
        options_.daily->empty() ? game::DailyChallenge::today()
                                : game::DailyChallenge::fromDateText(*options_.daily);
    if (!day || !session_.startDaily(*day, error)) {
      err_ << "shapefall: " << (day ? error : std::string("bad --daily date")) << '\n';
      return false;
    }
  } else if (options_.replay.empty()) {
    engine_.loadSceneNow(options_.scene);
  } else if (!startReplay(options_.replay, error)) {
    if (!hooks_.replayRefused) {
      err_ << "shapefall: " << error << '\n';
      return false;
    }
    hooks_.replayRefused(error);
    engine_.loadSceneNow(game::menus::kStartMenu);
  }
  engine_.time().setFramesPerDraw(options_.speed);
  if (options_.autoplay)
    bot_ = std::make_unique<AutoplayBot>(engine_, AutoplayBot::Mode::Play, options_.botSeed);
  if (host_) host_->frameSeconds();  // starts the clock
  return true;
}

bool FrameDriver::startReplay(const std::string& file, std::string& error) {
  std::optional<replay::Replay> replay = replay::ReplayCodec::read(file, error);
  if (!replay || !session_.startPlayback(std::move(*replay), error)) return false;
  // Headless, the bot only watches: it counts what the report counts.
  if (!host_) bot_ = std::make_unique<AutoplayBot>(engine_, AutoplayBot::Mode::Watch);
  return true;
}

int FrameDriver::framesThisDraw() const {
  // A replay goes at its viewer's pace, whatever the recorded game's own
  // fast-forward or time scale: a recorded pause can be skipped through.
  return session_.playing() ? viewerSpeed_ : engine_.time().framesPerDraw();
}

bool FrameDriver::step() {
  if (stopped_ || framesDone() || (replayDone_ && !host_)) return false;
  const Clock::time_point begin = Clock::now();
  platform::Vec2 screen;
  if (host_) {
    if (!host_->poll(engine_.input())) {
      closed_ = true;
      return false;
    }
    screen = host_->screenSize();
    engine_.setScreenSize(screen);
  }
  if (hooks_.afterPoll) hooks_.afterPoll();
  // A screenshot run keeps the fixed frame time, as headless, so it is
  // repeatable; a played frame takes its recorded one.
  const bool realTime = host_ && options_.mode != CommandLine::Mode::Screenshot;
  const double real = host_ ? host_->frameSeconds() : 0.0;

  const Clock::time_point update = Clock::now();
  double fixed = 0.0;
  // Fast-forward: whole frames, each with its own update and fixed steps,
  // so every rule and timer runs as at 1x.
  const int perDraw = framesThisDraw();
  for (int i = 0; i < perDraw && !framesDone(); ++i) {
    replay::TapScript::apply(options_.taps, engine_, gameFrames_);
    if (bot_) bot_->beforeFrame();
    float dt = realTime ? static_cast<float>(real) : options_.frameTime(gameFrames_);
    if (!session_.beforeFrame(dt)) {
      replayOver();
      break;
    }
    engine_.frame(dt);
    ++gameFrames_;
    noteViewerInput();
    session_.afterFrame(dt);
    if (hooks_.afterGameFrame) hooks_.afterGameFrame();
    fixed += engine_.lastFixedStepSeconds();
    if (bot_) bot_->afterFrame();
    if (watchAsked_) break;
  }
  if (session_.playing()) viewerControls();
  viewerInput_ = {};
  if (wasRecording_ && !session_.recording()) writeRecordQuietly();
  wasRecording_ = session_.recording();
  if (watchAsked_) watchLastRun();

  if (host_) {
    engine_.setScreenSize(screen);  // a replay plays at the size it was recorded at
    const Clock::time_point draw = Clock::now();
    host_->draw(engine_);
    const Clock::time_point present = Clock::now();
    if (hooks_.beforePresent && !hooks_.beforePresent()) stopped_ = true;
    host_->present();
    const Clock::time_point end = Clock::now();
    const double frameTime = seconds(update, draw);
    stats_.add({seconds(begin, end), frameTime > fixed ? frameTime - fixed : 0.0, fixed,
                seconds(draw, present), seconds(present, end)});
    host_->endFrame();
  }
  ++drawnFrames_;
  if (hooks_.afterFrame) hooks_.afterFrame();
  return !stopped_ && !framesDone() && !(replayDone_ && !host_);
}

void FrameDriver::replayOver() {
  if (!session_.refusedReason().empty() && !replayInvalid_) {
    replayInvalid_ = true;
    if (hooks_.replayRefused)
      hooks_.replayRefused(session_.refusedReason());
    else
      err_ << "shapefall: this replay is not valid: " << session_.refusedReason() << '\n';
  }
  if (!host_) {
    replayDone_ = true;
    return;
  }
  // The end holds its last frame: no frame runs, the live input is read and
  // dropped; a press or the back action ends the hold early.
  platform::Input& input = engine_.input();
  input.beginFrame();
  if (++heldReplayEnd_ >= kHoldReplayEnd || input.liveBackPressed() ||
      input.primaryPressBeganThisFrame())
    endReplay();
}

void FrameDriver::noteViewerInput() {
  // Each game frame of a draw reads the live input afresh: a press seen in
  // any of them counts for the draw.
  const platform::Input& input = engine_.input();
  constexpr auto kF = platform::Keys::Mask{1} << platform::Keys::kFastForward;
  viewerInput_.back |= input.liveBackPressed();
  viewerInput_.speed |= (input.liveKeys().pressed & kF) != 0 || input.livePrimaryBegan();
}

void FrameDriver::viewerControls() {
  if (viewerInput_.back) {
    endReplay();
    return;
  }
  if (viewerInput_.speed) {
    viewerSpeed_ = platform::Time::nextFramesPerDraw(viewerSpeed_);
    scenes::GameHud::showReplaySpeed(engine_, viewerSpeed_);
  }
}

void FrameDriver::endReplay() {
  // A replay from the command line prints where it ended.
  if (!options_.replay.empty()) printState();
  platform::Log::info("replay over after " + std::to_string(session_.playedFrames()) +
                      " frames, score " + std::to_string(game::gameState().GameManager.score));
  session_.stopPlayback();
  if (host_) engine_.setScreenSize(host_->screenSize());
  engine_.loadSceneNow(game::menus::kStartMenu);
  engine_.time().setFramesPerDraw(liveSpeed_);
  heldReplayEnd_ = 0;
}

void FrameDriver::watchLastRun() {
  watchAsked_ = false;
  std::optional<replay::Replay> run = session_.lastRun();
  if (!run || session_.playing()) return;
  liveSpeed_ = engine_.time().framesPerDraw();
  viewerSpeed_ = 1;
  platform::Log::info("watching the run just played, score " +
                      std::to_string(game::gameState().GameManager.score));
  std::string error;
  if (!session_.startPlayback(std::move(*run), error)) err_ << "shapefall: " << error << '\n';
}

void FrameDriver::printReport() {
  if (reported_ || !bot_) return;
  reported_ = true;
  out_ << bot_->report(gameFrames_);
}

void FrameDriver::printState() {
  if (statePrinted_ || !options_.printState) return;
  statePrinted_ = true;
  game::StatePrinter::print(game::gameState(), out_);
}

void FrameDriver::writeRecordQuietly() {
  if (options_.record.empty()) return;
  const std::optional<std::string> run = session_.lastRunBytes();
  std::string error;
  if (run && !replay::ReplayCodec::writeBytes(*run, options_.record, error))
    err_ << "shapefall: " << error << '\n';
}

int FrameDriver::writeRecord() {
  if (options_.record.empty()) return 0;
  const std::optional<std::string> run = session_.lastRunBytes();
  if (!run) {
    // A window may close before any run; a headless run was asked for one.
    if (host_) return 0;
    err_ << "shapefall: no run to record: the game scene never loaded\n";
    return 1;
  }
  std::string error;
  if (!replay::ReplayCodec::writeBytes(*run, options_.record, error)) {
    err_ << "shapefall: " << error << '\n';
    return 1;
  }
  return 0;
}

}  // namespace app
