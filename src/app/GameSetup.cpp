#include "app/GameSetup.hpp"

#include <chrono>
#include <cstdio>

#include "platform/ads/DemoAdsClient.hpp"
#include "platform/ads/NoAdsClient.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/storage/ThreadedFileWriter.hpp"
#include "scenes/SceneRegistry.hpp"

namespace app {

bool GameSetup::prepare(const CommandLine& options, platform::Engine& engine) {
  if (!options.logFile.empty() && !platform::Log::toFile(options.logFile)) {
    std::fprintf(stderr, "shapefall: cannot open log file '%s'\n", options.logFile.c_str());
    return false;
  }
  platform::Random::seed(options.seed
                             ? *options.seed
                             : static_cast<unsigned long long>(
                                   std::chrono::steady_clock::now().time_since_epoch().count()));
  platform::Storage::setFolderName(kDataFolder);
  if (!options.dataDir.empty()) platform::Storage::setDirectory(options.dataDir);
#ifndef __EMSCRIPTEN__
  // Saves off the frame; without threads (the browser) the default writer
  // writes at once.
  platform::FileWriter::install(std::make_unique<platform::ThreadedFileWriter>());
#endif
  if (options.ads == "demo")
    engine.setAds(std::make_unique<platform::DemoAdsClient>(engine));
  else
    engine.setAds(std::make_unique<platform::NoAdsClient>());
  scenes::SceneRegistry::registerAll(engine);
  return true;
}

}  // namespace app
