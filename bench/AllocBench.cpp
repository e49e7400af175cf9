// Heap allocations per game frame: operator new is replaced in this binary by
// one that counts, and a seeded strong-profile bot run (see StrongRun.hpp)
// counts what each Engine::frame allocates with 300 balls in flight, headless
// and with the window's scene renderer drawing into SDL's software renderer.
//
//   build/AllocBench --benchmark_counters_tabular=true
//
// Counters: median, max and mean allocations a frame, and the frames that
// allocated at all. SHAPEFALL_ALLOC_TRACE=N prints a backtrace of every
// allocation of N counted frames to stderr, to find them, from the frame
// SHAPEFALL_ALLOC_TRACE_FROM (default 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/CountingNew.hpp"
#include "support/StrongRun.hpp"

#ifdef SHAPEFALL_HAS_SDL
#include <SDL.h>

#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/SdlWindow.hpp"
#endif

namespace {

using testing_support::CountingNew;

constexpr int kFrames = 3000;

long envLong(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::atol(v) : 0;
}

void report(benchmark::State& state, std::vector<long> perFrame) {
  if (perFrame.empty()) return;
  long sum = 0, nonZero = 0;
  for (long v : perFrame) {
    sum += v;
    nonZero += v > 0;
  }
  std::sort(perFrame.begin(), perFrame.end());
  state.counters["median"] = static_cast<double>(perFrame[perFrame.size() / 2]);
  state.counters["max"] = static_cast<double>(perFrame.back());
  state.counters["mean"] = static_cast<double>(sum) / static_cast<double>(perFrame.size());
  state.counters["frames_allocating"] = static_cast<double>(nonZero);
  state.counters["frames"] = static_cast<double>(perFrame.size());
}

// Counts the allocations of `measured` in each of kFrames frames.
template <typename Measured>
std::vector<long> countFrames(bench_support::StrongRun& run, Measured measured) {
  std::vector<long> perFrame;
  perFrame.reserve(kFrames);
  const long trace = envLong("SHAPEFALL_ALLOC_TRACE");
  const long traceFrom = envLong("SHAPEFALL_ALLOC_TRACE_FROM");
  for (int i = 0; i < kFrames && !run.ended(); ++i) {
    run.beforeFrame();
    CountingNew::allocations = 0;
    CountingNew::tracing = i >= traceFrom && i < traceFrom + trace;
    CountingNew::counting = true;
    measured();
    CountingNew::counting = false;
    run.afterFrame();
    perFrame.push_back(CountingNew::allocations);
  }
  CountingNew::tracing = false;
  return perFrame;
}

void Headless(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::StrongRun run;
    run.holdInFlight(300);
    run.warmUp(295);
    report(state, countFrames(run, [&] { run.frame(); }));
  }
}
BENCHMARK(Headless)->Iterations(1);

#ifdef SHAPEFALL_HAS_SDL
void Window(benchmark::State& state) {
  for (auto _ : state) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    std::string error;
    auto scene = renderer ? platform::sdl::SdlRenderer::create(
                                renderer, platform::sdl::SdlWindow::Config{}.fontPath, error)
                          : nullptr;
    if (!scene) {
      state.SkipWithError("no software renderer or font");
    } else {
      bench_support::StrongRun run;
      run.holdInFlight(300);
      run.warmUp(295);
      for (int i = 0; i < 120; ++i) {
        run.step();
        scene->draw(run.engine);
        SDL_RenderPresent(renderer);
      }
      report(state, countFrames(run, [&] {
               run.frame();
               scene->draw(run.engine);
               SDL_RenderPresent(renderer);
             }));
    }
    scene.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
}
BENCHMARK(Window)->Iterations(1);
#endif

}  // namespace

BENCHMARK_MAIN();
