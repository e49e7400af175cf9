#pragma once

// A seeded headless game run with a strong profile, shared by the frame and
// allocation benchmarks: scene 1 with the autoplay bot, the save folder a
// fresh directory (under $SHAPEFALL_BENCH_DIR when set, else the system's
// temporary directory), the log silenced.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AutoplayBot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/Storage.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "scenes/SceneRegistry.hpp"
#include "state/GameState.hpp"

namespace bench_support {

class StrongRun {
 public:
  // Balls in the three stocks: 200 + 50 + 50, so about 300 fly at once.
  static constexpr int kMainBalls = 300;
  static constexpr int kSideBalls = 100;

  explicit StrongRun(unsigned long long seed = 7) {
    const char* base = std::getenv("SHAPEFALL_BENCH_DIR");
    std::string pattern =
        ((base && *base) ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
        "shapefall-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    platform::Storage::setDirectory(dir_);
    platform::Log::setSink([](platform::Log::Level, std::string_view) {});
    game::gameState().reset();
    {
      game::Player p;
      p.fireRate = 18;
      p.power = 10;
      p.numberBalls = kMainBalls;
      p.leftFireBall = kSideBalls;
      p.rightFireBall = kSideBalls;
      game::SaveSystem::SavePlayer(p);
    }
    platform::Random::seed(seed);
    scenes::SceneRegistry::registerAll(engine);
    engine.loadSceneNow(1);
    bot_ = std::make_unique<app::AutoplayBot>(engine);
  }
  ~StrongRun() {
    bot_.reset();
    engine.unloadScene();
    game::gameState().reset();
    platform::Log::setSink({});
    platform::Storage::setDirectory({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  StrongRun(const StrongRun&) = delete;
  StrongRun& operator=(const StrongRun&) = delete;

  // The bot's input, outside anything a benchmark times.
  void beforeFrame() { bot_->beforeFrame(); }
  void frame(float dt = 1.0f / 60.0f) { engine.frame(dt); }
  void afterFrame() { bot_->afterFrame(); }
  void step() {
    beforeFrame();
    frame();
    afterFrame();
  }
  int ballsInFlight() const { return bot_->ballsInFlight(); }
  bool ended() const { return bot_->ended(); }
  // Frames until the shooters have (nearly) emptied their stocks.
  int warmUp(int wanted = 280, int maxFrames = 3000) {
    int f = 0;
    while (f < maxFrames && ballsInFlight() < wanted && !ended()) {
      step();
      ++f;
    }
    return f;
  }

  platform::Engine engine;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<app::AutoplayBot> bot_;
};

}  // namespace bench_support
