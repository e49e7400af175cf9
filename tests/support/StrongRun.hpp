#pragma once

// A seeded headless game run with a strong profile, shared by the frame,
// allocation and replay benchmarks and the frame allocation test: scene 1 with the autoplay bot,
// saves through the desktop's threaded writer, the save folder a fresh directory (under
// $SHAPEFALL_BENCH_DIR when set, else the system's temporary directory), the log silenced. The
// shooters alone keep about 160 balls in the air (one shot per shooter every 0.03 s against the
// time a ball takes to come home); topUp() launches more from the main muzzle, as a stronger fire
// rate would, so a benchmark can hold 300 in flight.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AutoplayBot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/storage/ImmediateFileWriter.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/storage/ThreadedFileWriter.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "scenes/SceneRegistry.hpp"
#include "shooting/BallMovement.hpp"
#include "shooting/Target.hpp"
#include "state/GameState.hpp"

namespace bench_support {

class StrongRun {
 public:
  // Balls in the three stocks: 200 + 50 + 50, so about 300 fly at once.
  static constexpr int kMainBalls = 300;
  static constexpr int kSideBalls = 100;

  explicit StrongRun(unsigned long long seed = 7) {
    dir_ = makeFolder();
    platform::Storage::setDirectory(dir_);
    platform::Log::setSink([](platform::Log::Level, std::string_view) {});
    // The desktop game's writer: saves leave the frame (see GameSetup).
    platform::FileWriter::install(std::make_unique<platform::ThreadedFileWriter>());
    game::gameState().reset();
    saveProfile();
    platform::Random::seed(seed);
    scenes::SceneRegistry::registerAll(engine);
    engine.loadSceneNow(1);
    bot_ = std::make_unique<app::AutoplayBot>(engine);
  }
  ~StrongRun() {
    bot_.reset();
    engine.unloadScene();
    // Drains the writer's thread before its folder goes.
    platform::FileWriter::install(std::make_unique<platform::ImmediateFileWriter>());
    game::gameState().reset();
    platform::Log::setSink({});
    platform::Storage::setDirectory({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // A fresh folder under $SHAPEFALL_BENCH_DIR, else the temporary directory.
  static std::filesystem::path makeFolder() {
    const char* base = std::getenv("SHAPEFALL_BENCH_DIR");
    std::string pattern =
        ((base && *base) ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
        "shapefall-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }
  // Writes the strong profile as the save file of the current storage folder.
  static void saveProfile() {
    game::Player p;
    p.fireRate = 18;
    p.power = 10;
    p.numberBalls = kMainBalls;
    p.leftFireBall = kSideBalls;
    p.rightFireBall = kSideBalls;
    game::SaveSystem::SavePlayer(p);
  }

  StrongRun(const StrongRun&) = delete;
  StrongRun& operator=(const StrongRun&) = delete;

  // The bot's input, outside anything a benchmark times.
  void beforeFrame() {
    bot_->beforeFrame();
    if (topUpTo_ > 0) topUp();
  }
  // From now on, before each frame, launch up to four more balls while fewer
  // than `wanted` fly.
  void holdInFlight(int wanted) { topUpTo_ = wanted; }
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
  void topUp() {
    const game::GameState& g = game::gameState();
    if (!g.Target.bullet || bot_->ended()) return;
    const platform::GameObject* muzzle = nullptr;
    engine.forEachObject([&](const platform::GameObject& o) {
      if (const auto* t = o.getComponent<game::Target>(); t && t->player) muzzle = t->player;
    });
    if (!muzzle) return;
    for (int n = 0; n < 4 && bot_->ballsInFlight() + n < topUpTo_; ++n) {
      // A fan of directions up the field, the same in every run.
      const float a = 0.35f + 2.44f * static_cast<float>((launched_++ * 7) % 23) / 22.0f;
      platform::GameObject& ball = engine.instantiate(*g.Target.bullet);
      if (auto* m = ball.getComponent<game::BallMovement>()) m->type = 0;
      const platform::Vec3 p = muzzle->position();
      ball.setPosition({p.x, p.y, p.z + game::Target::kShotDepthOffset});
      if (auto* rb = ball.getComponent<platform::Rigidbody2D>())
        rb->setVelocity({std::cos(a), std::sin(a)});
    }
  }

  int topUpTo_ = 0;
  int launched_ = 0;
  std::filesystem::path dir_;
  std::unique_ptr<app::AutoplayBot> bot_;
};

}  // namespace bench_support
