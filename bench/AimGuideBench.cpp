// Cost of the aim guide per frame: one cast of the ball solver against the
// field of a seeded bot run after 40 s (lines down to the middle, balls in
// flight), at aim angles swept across the field; beside it a whole game frame
// with the guide on and off.
//
//   build/AimGuideBench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/AutoplayBot.hpp"
#include "app/TempDirectory.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/Storage.hpp"
#include "scenes/SceneRegistry.hpp"
#include "shooting/AimGuide.hpp"
#include "state/GameState.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Run {
  app::TempDirectory storage;
  platform::Engine engine;
  std::unique_ptr<app::AutoplayBot> bot;
  game::AimGuide* guide = nullptr;
  platform::GameObject* line = nullptr;

  Run() {
    platform::Storage::setDirectory(storage.path());
    game::gameState().reset();
    scenes::SceneRegistry::registerAll(engine);
    platform::Random::seed(6);
    engine.loadSceneNow(1);
    bot = std::make_unique<app::AutoplayBot>(engine);
    for (int f = 0; f < 40 * 60; ++f) frame();
    guide = engine.find("Main Camera")->getComponent<game::AimGuide>();
    line = engine.find("aimLine");
  }
  ~Run() {
    bot.reset();
    engine.unloadScene();
    game::gameState().reset();
  }
  void frame() {
    bot->beforeFrame();
    engine.frame(kDt);
    bot->afterFrame();
  }
};

void BM_AimGuideUpdate(benchmark::State& state) {
  Run run;
  float angle = 10.0f;
  for (auto _ : state) {
    angle = angle >= 170.0f ? 10.0f : angle + 1.3f;
    run.line->setRotation(angle);
    run.guide->update();
    benchmark::DoNotOptimize(run.guide->contactDistance());
  }
}
BENCHMARK(BM_AimGuideUpdate);

void BM_GameFrame(benchmark::State& state) {
  Run run;
  run.guide->on = state.range(0) != 0;
  for (auto _ : state) run.frame();
  state.SetLabel(run.guide->on ? "guide on" : "guide off");
}
BENCHMARK(BM_GameFrame)->Arg(1)->Arg(0)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
