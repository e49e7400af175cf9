#include "app/RunSession.hpp"

#include <span>

#include "ads/googleads.hpp"
#include "app/ReplayAds.hpp"
#include "app/RunVerifier.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/FileStore.hpp"
#include "platform/storage/FileWriter.hpp"
#include "platform/storage/Storage.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "profile/SaveSystem.hpp"
#include "profile/SettingsFile.hpp"
#include "replay/ReplayCodec.hpp"

namespace app {
namespace {

// The settings as a run starts from them: the ones the game plays by, kept
// in memory (a read-only copy's may be newer than its file). Replays are
// published: the player's server address stays home.
std::string currentSettings() {
  return game::SettingsFile::encode(
      game::SettingsFile::withoutPrivate(game::SaveSystem::settings()));
}

std::string saveBytes(const game::PlayerData& profile) {
  const std::vector<std::uint8_t> bytes = game::PlayerDataCodec::encode(profile);
  return std::string(bytes.begin(), bytes.end());
}

// Through the file store, so a verifier that keeps its files in memory
// writes nothing to disk. Fast: the folder does not outlive the replay.
bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return platform::FileStore::replace(path, std::span(data, bytes.size()),
                                      platform::Durability::Fast)
             .status != platform::FileStore::WriteStatus::Failed;
}

}  // namespace

struct RunSession::Playback {
  explicit Playback(replay::Replay r) : replay(std::move(r)), frames(replay) {}
  replay::Replay replay;
  replay::ReplayCodec::FrameDecoder frames;  // over replay's bytes: declared after it
  replay::ReplayFrame frame;                 // the one being played
  std::size_t next = 0;
  TempDirectory storage;
  std::filesystem::path liveStorage;
  game::GameState liveState;
  platform::Time::State liveTime;
};

struct RunSession::Daily {
  explicit Daily(const game::DailyChallenge& d) : day(d) {}
  game::DailyChallenge day;
  game::DailyCosmetics cosmetics;
  std::optional<std::string> settings;
  TempDirectory storage;
  std::filesystem::path liveStorage;
  game::GameState liveState;
  platform::Time::State liveTime;
};

RunSession::RunSession(platform::Engine& engine, std::uint64_t seed)
    : engine_(engine), seed_(seed) {}

RunSession::~RunSession() {
  if (playback_) stopPlayback();
  if (daily_) stopDaily();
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
  // Any other scene ends a daily challenge before it builds, so its Player
  // loads the player's own save.
  for (int k = 0; k <= game::menus::kLastScene; ++k) {
    const platform::SceneManager::Builder* other = scenes.builder(k);
    if (k == game::menus::kGame || !other) continue;
    scenes.registerScene(k, [this, build = *other](platform::Engine& e) {
      if (daily_) endDaily();
      build(e);
    });
  }
}

replay::Replay RunSession::snapshot(std::uint64_t seed) const {
  // Saves go to disk off the frame: what the run starts from is on disk only
  // once the writer is done.
  platform::FileWriter::current().drain();
  replay::Replay r;
  r.seed = seed;
  r.time = engine_.time().state();
  r.state = replay::ReplayCodec::encodeState(game::gameState());
  // The save is filled in once the scene's Player has loaded it (beforeFrame).
  r.settings = currentSettings();
  return r;
}

void RunSession::onRunStart() {
  loadsBeforeBuild_ = game::gameState().SaveSystem.loads;
  if (playback_) {
    const replay::Replay& r = playback_->replay;
    platform::Random::seed(r.seed);
    engine_.time().restore(r.time);
    replay::ReplayCodec::decodeState(r.state, game::gameState());
    return;
  }
  if (daily_) {
    onDailyRunStart();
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
    if (!p.frames.next(p.frame)) return false;
    const replay::ReplayFrame& f = p.frame;
    dt = f.dt;
    engine_.setScreenSize(f.screen);
    // A reward is an input only while the game offers it: any other makes
    // the replay one the game could not have played, here as on a board.
    if (f.reward && !offered(*f.reward)) {
      refused_ = "a reward the game did not offer, at frame " + std::to_string(p.frames.position());
      return false;
    }
    engine_.input().playNextFrame(f.input);
    if (f.reward && ads_) ads_->handOver(*f.reward);
    return true;
  }
  if (pending_) {
    current_ = std::move(pending_);
    pending_.reset();
    recording_ = true;
    // The profile the run's scene loaded, as SaveSystem read it.
    const game::SaveSystemFields& s = game::gameState().SaveSystem;
    if (s.loads != loadsBeforeBuild_ && s.loaded)
      current_->start.save = std::string(s.loaded->begin(), s.loaded->end());
  }
  reward_ = ads_ ? ads_->handOver([this](const platform::AdReward& r) { return offered(r); })
                 : std::nullopt;
  // A board refuses a run with a frame shorter than the verifier's least (a
  // window or page may hand over two frames in a breath): a daily run's
  // frames are never shorter.
  if (daily_ && dt < RunVerifier::kMinFrameTime) dt = RunVerifier::kMinFrameTime;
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
  replay::ReplayFrame f;
  f.dt = dt;
  f.screen = engine_.screenSize();
  f.input = engine_.input().frame();
  f.reward = std::move(reward_);
  reward_.reset();
  current_->frames.add(f);
}

bool RunSession::offered(const platform::AdReward& reward) const {
  if (engine_.scenes().activeScene() != game::menus::kGame) return false;
  const platform::GameObject* holder = engine_.find("googleads");
  const game::googleads* ads = holder ? holder->getComponent<game::googleads>() : nullptr;
  return ads && ads->offers(reward);
}

const RunSession::Recording* RunSession::lastRecording() const {
  if (current_) return &*current_;
  return last_ ? &*last_ : nullptr;
}

std::optional<std::string> RunSession::lastRunBytes() const {
  const Recording* r = lastRecording();
  if (!r) return std::nullopt;
  return replay::ReplayCodec::encode(r->start, r->frames);
}

std::optional<replay::Replay> RunSession::lastRun() const {
  const std::optional<std::string> bytes = lastRunBytes();
  if (!bytes) return std::nullopt;
  std::string error;
  return replay::ReplayCodec::decode(*bytes, error);
}

bool RunSession::startPlayback(replay::Replay replay, std::string& error) {
  if (playback_) stopPlayback();
  auto p = std::make_unique<Playback>(std::move(replay));
  if (p->storage.path().empty()) {
    error = "cannot make a temporary directory for the replay's save";
    return false;
  }
  const std::filesystem::path dir = p->storage.path();
  const replay::Replay& r = p->replay;
  if ((r.save && !writeFile(dir / game::SaveSystem::kFileName, *r.save)) ||
      (r.settings && !writeFile(dir / game::SettingsFile::kFileName, *r.settings))) {
    error = "cannot write the replay's save into " + dir.string();
    return false;
  }
  close();
  pending_.reset();
  refused_.clear();
  // The scene on screen goes first, saving into the player's own storage.
  engine_.unloadScene();
  platform::FileWriter::current().drain();
  p->liveStorage = platform::Storage::directory();
  p->liveState = game::gameState();
  p->liveTime = engine_.time().state();
  platform::Storage::setDirectory(dir);
  // The replay plays by the settings it was recorded with (the left-handed
  // layout moves the buttons its taps meet), read from its folder; the
  // player's come back with the live record.
  game::gameState().SaveSystem.settingsLoaded = false;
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

namespace app {

replay::Replay RunSession::dailyStart(const game::DailyChallenge& day,
                                      const game::DailyCosmetics& cosmetics,
                                      std::optional<std::string> settings) {
  replay::Replay r;
  r.seed = day.seed();
  r.time = game::DailyStart::startClocks();
  r.state = replay::ReplayCodec::encodeState(game::DailyStart::startRecord(cosmetics));
  r.save = saveBytes(game::DailyStart::startProfile(cosmetics));
  r.settings = std::move(settings);
  return r;
}

bool RunSession::startDaily(const game::DailyChallenge& day, std::string& error,
                            std::optional<game::DailyCosmetics> cosmetics) {
  if (playback_) stopPlayback();
  if (daily_) stopDaily();
  auto d = std::make_unique<Daily>(day);
  if (d->storage.path().empty()) {
    error = "cannot make a temporary directory for the daily challenge";
    return false;
  }
  d->cosmetics = cosmetics.value_or(game::DailyStart::cosmeticsOf(game::gameState()));
  if (!d->cosmetics.valid()) d->cosmetics = {};
  close();
  pending_.reset();
  engine_.unloadScene();
  platform::FileWriter::current().drain();
  d->settings = currentSettings();
  d->liveStorage = platform::Storage::directory();
  d->liveState = game::gameState();
  d->liveTime = engine_.time().state();
  platform::Storage::setDirectory(d->storage.path());
  daily_ = std::move(d);
  engine_.loadSceneNow(game::menus::kGame);
  return true;
}

void RunSession::onDailyRunStart() {
  close();
  Daily& d = *daily_;
  const replay::Replay start = dailyStart(d.day, d.cosmetics, d.settings);
  // The last run's saves are on disk first, then the day's start profile and
  // the player's settings replace them: every run of the day starts alike.
  platform::FileWriter& writer = platform::FileWriter::current();
  writer.drain();
  for (const auto& [name, bytes] : {std::pair{game::SaveSystem::kFileName, start.save},
                                    std::pair{game::SettingsFile::kFileName, start.settings}}) {
    if (!bytes) continue;
    writer.buffer().assign(bytes->begin(), bytes->end());
    // Durable: Fast replacements share one latest-wins slot, so the settings
    // file would take the save's place and the run would start from no save.
    writer.submit(d.storage.path() / std::string(name), platform::Durability::Durable);
  }
  writer.drain();
  replay::ReplayCodec::decodeState(start.state, game::gameState());
  engine_.time().restore(start.time);
  platform::Random::seed(start.seed);
  ++runs_;
  pending_ = Recording{snapshot(start.seed), {}};
}

std::optional<game::DailyChallenge> RunSession::daily() const {
  if (!daily_) return std::nullopt;
  return daily_->day;
}

void RunSession::stopDaily() {
  if (!daily_) return;
  // The run's scene goes while its storage is still in place (as for a replay).
  if (engine_.scenes().activeScene() == game::menus::kGame) {
    close();
    engine_.unloadScene();
  }
  endDaily();
}

void RunSession::endDaily() {
  // What the daily run saved lands in its folder before the folder goes.
  platform::FileWriter::current().drain();
  platform::Storage::setDirectory(daily_->liveStorage);
  game::gameState() = daily_->liveState;
  engine_.time().restore(daily_->liveTime);
  daily_.reset();
}

}  // namespace app
