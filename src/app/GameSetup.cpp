#include "app/GameSetup.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/DailyDriver.hpp"
#include "app/RunSession.hpp"
#include "app/TempDirectory.hpp"
#include "platform/ads/DemoAdsClient.hpp"
#include "platform/ads/NoAdsClient.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/FileStore.hpp"
#include "platform/storage/PacedFileWriter.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/storage/ThreadedFileWriter.hpp"
#include "scenes/SceneRegistry.hpp"
#include "state/GameState.hpp"

namespace app {

bool GameSetup::prepare(const CommandLine& options, platform::Engine& engine,
                        std::unique_ptr<RunSession>* session, std::unique_ptr<DailyDriver>* daily) {
  if (options.logFile == "-") {
    platform::Log::toStderr();
  } else if (!options.logFile.empty()) {
    if (!platform::Log::toFile(options.logFile)) {
      std::fprintf(stderr, "shapefall: cannot open log file '%s'\n", options.logFile.c_str());
      return false;
    }
  } else if (options.mode == CommandLine::Mode::Window && options.replay.empty()) {
    // Only the copy that writes the data folder keeps a log there; which one
    // this is shows when the first scene has claimed the folder.
    platform::Log::hold();
  } else {
    platform::Log::toNowhere();
  }
  const std::uint64_t seed =
      options.seed
          ? *options.seed
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  platform::Random::seed(seed);
  platform::Storage::setFolderName(kDataFolder);
  if (!options.dataDir.empty()) {
    // Made now, so a path that cannot be a folder (a file stands there) is
    // refused before anything runs, rather than failing every save.
    std::error_code ec;
    if (!platform::FileStore::inMemory()) std::filesystem::create_directories(options.dataDir, ec);
    if (!platform::FileStore::inMemory() && !std::filesystem::is_directory(options.dataDir, ec)) {
      std::fprintf(stderr, "shapefall: --data-dir '%s' is not a folder that can be made\n",
                   options.dataDir.c_str());
      return false;
    }
    platform::Storage::setDirectory(options.dataDir);
  }
#ifdef __EMSCRIPTEN__
  // No threads: saves are written on the frame, the per-frame ones at the
  // threaded writer's pace.
  platform::FileWriter::install(std::make_unique<platform::PacedFileWriter>());
#else
  // Saves off the frame; where files live in memory (the verifier, which may
  // start no thread), the default writer writes at once.
  if (!platform::FileStore::inMemory())
    platform::FileWriter::install(std::make_unique<platform::ThreadedFileWriter>());
  // A replay's folder outlives a copy that was killed while playing one.
  TempDirectory::removeStale();
#endif
  std::unique_ptr<platform::AdsClient> ads;
  if (options.ads == "demo")
    ads = std::make_unique<platform::DemoAdsClient>(engine);
  else
    ads = std::make_unique<platform::NoAdsClient>();
  if (daily && session) *daily = std::make_unique<DailyDriver>(engine, options);
  scenes::SceneRegistry::registerAll(engine, daily && *daily ? &(*daily)->links() : nullptr);
  if (session) {
    *session = std::make_unique<RunSession>(engine, seed);
    (*session)->install(std::move(ads));
    if (daily && *daily) (*daily)->attach(**session);
  } else {
    engine.setAds(std::move(ads));
  }
  return true;
}

void GameSetup::settleLog(const CommandLine& options) {
  if (!options.logFile.empty() || options.mode != CommandLine::Mode::Window ||
      !options.replay.empty())
    return;
  if (game::gameState().SaveSystem.readOnly ||
      !platform::Log::toFile((platform::Storage::directory() / kLogFile).string(), kLogBytes))
    platform::Log::toNowhere();
}

}  // namespace app
