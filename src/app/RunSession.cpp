#include "app/RunSession.hpp"

#include <fstream>
#include <iterator>

#include "app/ReplayAds.hpp"
#include "app/ReplayCodec.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/FileWriter.hpp"
#include "platform/storage/Storage.hpp"
#include "profile/SaveSystem.hpp"
#include "profile/SettingsFile.hpp"

namespace app {
namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

struct RunSession::Playback {
  Replay replay;
  std::size_t next = 0;
  TempDirectory storage;
  std::filesystem::path liveStorage;
  game::GameState liveState;
  platform::Time::State liveTime;
};

RunSession::RunSession(platform::Engine& engine, std::uint64_t seed)
    : engine_(engine), seed_(seed) {}

RunSession::~RunSession() {
  if (playback_) stopPlayback();
}

std::uint64_t RunSession::runSeed(std::uint64_t processSeed, int run) {
  if (run == 0) return processSeed;
  // splitmix64: neighbouring runs get unrelated seeds.
  std::uint64_t z = processSeed + 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(run);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

void RunSession::install(std::unique_ptr<platform::AdsClient> ads) {
  auto wrapped = std::make_unique<ReplayAds>(std::move(ads));
  ads_ = wrapped.get();
  engine_.setAds(std::move(wrapped));
  platform::SceneManager& scenes = engine_.scenes();
  const platform::SceneManager::Builder* game = scenes.builder(game::menus::kGame);
  if (!game) return;
  scenes.registerScene(game::menus::kGame, [this, build = *game](platform::Engine& e) {
    onRunStart();
    build(e);
    if (onRunBuilt) onRunBuilt(e);
  });
}

Replay RunSession::snapshot(std::uint64_t seed) const {
  // Saves go to disk off the frame: what the run starts from is on disk only
  // once the writer is done.
  platform::FileWriter::current().drain();
  Replay r;
  r.seed = seed;
  r.time = engine_.time().state();
  r.state = ReplayCodec::encodeState(game::gameState());
  r.save = readFile(game::SaveSystem::path());
  // The settings the game plays by: a read-only copy's may differ from the file.
  r.settings = game::SettingsFile::encode(game::SaveSystem::settings());
  return r;
}

void RunSession::onRunStart() {
  if (playback_) {
    const Replay& r = playback_->replay;
    platform::Random::seed(r.seed);
    engine_.time().restore(r.time);
    ReplayCodec::decodeState(r.state, game::gameState());
    return;
  }
  // The frame that built this run belongs to no run: it is not added.
  close();
  const std::uint64_t seed = runSeed(seed_, runs_++);
  platform::Random::seed(seed);
  pending_ = Recording{snapshot(seed), {}};
}

void RunSession::close() {
  if (current_) last_ = std::move(current_);
  current_.reset();
  recording_ = false;
}

bool RunSession::beforeFrame(float& dt) {
  if (playback_) {
    Playback& p = *playback_;
    if (p.next >= p.replay.frames.size()) return false;
    ReplayFrame& f = p.replay.frames[p.next];
    dt = f.dt;
    engine_.setScreenSize(f.screen);
    engine_.input().playNextFrame(f.input);
    if (f.reward && ads_) ads_->handOver(*f.reward);
    return true;
  }
  if (pending_) {
    current_ = std::move(pending_);
    pending_.reset();
    recording_ = true;
  }
  reward_ = ads_ ? ads_->handOver() : std::nullopt;
  return true;
}

void RunSession::afterFrame(float dt) {
  if (playback_) {
    ++playback_->next;
    return;
  }
  if (!recording_) return;
  // The frame in which the run's scene was left (or a new run was built) is
  // not the run's.
  if (pending_ || engine_.scenes().activeScene() != game::menus::kGame) {
    close();
    return;
  }
  ReplayFrame f;
  f.dt = dt;
  f.screen = engine_.screenSize();
  f.input = engine_.input().frame();
  f.reward = std::move(reward_);
  reward_.reset();
  current_->frames.add(f);
}

const RunSession::Recording* RunSession::lastRecording() const {
  if (current_) return &*current_;
  return last_ ? &*last_ : nullptr;
}

std::optional<std::string> RunSession::lastRunBytes() const {
  const Recording* r = lastRecording();
  if (!r) return std::nullopt;
  return ReplayCodec::encode(r->start, r->frames);
}

std::optional<Replay> RunSession::lastRun() const {
  const std::optional<std::string> bytes = lastRunBytes();
  if (!bytes) return std::nullopt;
  std::string error;
  return ReplayCodec::decode(*bytes, error);
}

bool RunSession::startPlayback(Replay replay, std::string& error) {
  if (playback_) stopPlayback();
  auto p = std::make_unique<Playback>();
  if (p->storage.path().empty()) {
    error = "cannot make a temporary directory for the replay's save";
    return false;
  }
  const std::filesystem::path dir = p->storage.path();
  if ((replay.save && !writeFile(dir / game::SaveSystem::kFileName, *replay.save)) ||
      (replay.settings && !writeFile(dir / game::SettingsFile::kFileName, *replay.settings))) {
    error = "cannot write the replay's save into " + dir.string();
    return false;
  }
  close();
  pending_.reset();
  // The scene on screen goes first, saving into the player's own storage.
  engine_.unloadScene();
  platform::FileWriter::current().drain();
  p->replay = std::move(replay);
  p->liveStorage = platform::Storage::directory();
  p->liveState = game::gameState();
  p->liveTime = engine_.time().state();
  platform::Storage::setDirectory(dir);
  if (ads_) ads_->setMode(ReplayAds::Mode::Play);
  playback_ = std::move(p);
  engine_.loadSceneNow(game::menus::kGame);
  return true;
}

std::size_t RunSession::playedFrames() const { return playback_ ? playback_->next : 0; }

void RunSession::stopPlayback() {
  if (!playback_) return;
  // The scene goes while the replay's storage is still in place: its
  // destructors may save, and those saves land before the folder goes.
  engine_.unloadScene();
  platform::FileWriter::current().drain();
  platform::Storage::setDirectory(playback_->liveStorage);
  game::gameState() = playback_->liveState;
  engine_.time().restore(playback_->liveTime);
  if (ads_) ads_->setMode(ReplayAds::Mode::Record);
  playback_.reset();
}

}  // namespace app
