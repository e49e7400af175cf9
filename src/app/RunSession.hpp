#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/TempDirectory.hpp"
#include "daily/DailyChallenge.hpp"
#include "platform/ads/AdsClient.hpp"
#include "replay/Replay.hpp"
#include "replay/ReplayCodec.hpp"
#include "run/DailyStart.hpp"
#include "state/GameState.hpp"

namespace platform {
class Engine;
}  // namespace platform

namespace app {

class ReplayAds;

// Records every run of the game scene as a Replay, and plays one back.
//
// A run starts when the game scene is built. Just before that the session
// seeds the shared random generator with the run's own seed (the first run
// uses the process seed, so a seeded run plays as before; later runs derive
// theirs from it) and notes what the run starts from. Each frame the front
// end calls beforeFrame(), then Engine::frame(dt), then afterFrame(dt). A
// recording holds the frames from the run's first frame to the last one
// before the frame in which the scene was left.
//
// Playing: the session puts the storage in a temporary directory holding the
// replay's save and settings files (the player's own files are never
// touched), restores the record and the clocks, and loads the game scene;
// each frame then takes its input and frame time from the replay.
// stopPlayback() puts storage, record and clocks back as they were.
//
// A daily challenge (startDaily) is recorded like any run, but starts from the
// day's definition instead of the player's profile: the day's seed, the record
// and clocks of DailyChallenge's start, and its start profile as the save, in
// a temporary storage folder as for a replay, so the player's save is never
// touched. Every run built while it lasts (RETRY) starts from the day's start
// again. It lasts until another scene is built (or stopDaily()), which then
// finds the player's storage, record and clocks as they were.
class RunSession {
 public:
  // engine must outlive the session; seed is the process seed.
  RunSession(platform::Engine& engine, std::uint64_t seed);
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  // Wraps the game scene's builder, and makes ads (wrapped so that rewards
  // reach the game in a frame a replay can name) the engine's client. Call
  // once, after the scenes are registered.
  void install(std::unique_ptr<platform::AdsClient> ads);
  // Called after each build of the game scene (played or live), to add to it.
  std::function<void(platform::Engine&)> onRunBuilt;

  // Play: dt becomes the recorded frame time; false when the replay is over
  // (nothing was done). Record: true, dt untouched.
  bool beforeFrame(float& dt);
  void afterFrame(float dt);

  // The run being recorded, or else the last one recorded; nothing before
  // any. As a file's bytes, or decoded.
  std::optional<std::string> lastRunBytes() const;
  std::optional<replay::Replay> lastRun() const;
  bool recording() const { return recording_; }
  // Runs seen start so far (played ones not counted).
  int runs() const { return runs_; }

  // Starts playing; the game scene loads before this returns. False (and one
  // line in error) when no temporary directory could be made.
  bool startPlayback(replay::Replay replay, std::string& error);
  bool playing() const { return playback_ != nullptr; }
  // Frames of the replay played so far.
  std::size_t playedFrames() const;
  // Why the replay stopped before its end, or empty: a frame held an input
  // the game could not have been given ("a reward the game did not offer, at
  // frame N": a reward while no video of this run was open or just closed,
  // or not that video's type and amount). Kept until the next playback.
  const std::string& refusedReason() const { return refused_; }
  void stopPlayback();

  // Starts the day's challenge; the game scene loads before this returns.
  // cosmetics: the player's look (none: taken from the record, which the
  // start menu fills from the profile). The player's settings file goes
  // along. False (and one line in error) when no temporary folder could be
  // made or written.
  bool startDaily(const game::DailyChallenge& day, std::string& error,
                  std::optional<game::DailyCosmetics> cosmetics = std::nullopt);
  // The challenge being played, if any.
  std::optional<game::DailyChallenge> daily() const;
  void stopDaily();

  // What a daily run starts from, as a replay's start (no frames): the day's
  // seed, clocks and record, and its start profile as the save's bytes; the
  // settings file as given.
  static replay::Replay dailyStart(const game::DailyChallenge& day,
                                   const game::DailyCosmetics& cosmetics,
                                   std::optional<std::string> settings = std::nullopt);

  // The seed of run k (0 for the first): the process seed, then a mix of it.
  static std::uint64_t runSeed(std::uint64_t processSeed, int run);

 private:
  struct Playback;
  struct Daily;
  // A run being recorded: its start, and its frames encoded as they come.
  struct Recording {
    replay::Replay start;
    replay::ReplayCodec::FrameEncoder frames;
  };
  const Recording* lastRecording() const;

  void onRunStart();
  void onDailyRunStart();
  // Puts the player's storage, record and clocks back; the scene is gone.
  void endDaily();
  replay::Replay snapshot(std::uint64_t seed) const;
  void close();
  // Whether the game scene offers this reward now (googleads::offers).
  bool offered(const platform::AdReward& reward) const;

  platform::Engine& engine_;
  std::uint64_t seed_;
  ReplayAds* ads_ = nullptr;  // owned by the engine
  int runs_ = 0;
  std::optional<Recording> pending_;  // a run built this frame, recorded from the next
  std::optional<Recording> current_;
  std::optional<Recording> last_;
  std::optional<platform::AdReward> reward_;  // handed over before this frame
  bool recording_ = false;
  std::string refused_;
  std::unique_ptr<Playback> playback_;
  std::unique_ptr<Daily> daily_;
  // SaveSystem's load count when the pending run was built: the run's save is
  // what the scene's Player loaded after it.
  std::uint64_t loadsBeforeBuild_ = 0;
};

}  // namespace app
