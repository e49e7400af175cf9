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
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "StrongRun.hpp"

#ifdef SHAPEFALL_HAS_SDL
#include <SDL.h>

#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/SdlWindow.hpp"
#endif

namespace {

// Main-thread counting only while a frame is measured: the save writer's
// thread (its file names, its error texts) is not the frame.
thread_local bool counting = false;
thread_local bool tracing = false;
long allocations = 0;

void* allocate(std::size_t n, std::size_t align = 0) {
  if (counting) {
    ++allocations;
    if (tracing) {
      counting = false;  // backtrace may allocate
      void* frames[24];
      const int depth = ::backtrace(frames, 24);
      std::fprintf(stderr, "-- allocation of %zu bytes\n", n);
      ::backtrace_symbols_fd(frames, depth, STDERR_FILENO);
      counting = true;
    }
  }
  if (n == 0) n = 1;
  void* p = align ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) {
  return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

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
    allocations = 0;
    tracing = i >= traceFrom && i < traceFrom + trace;
    counting = true;
    measured();
    counting = false;
    run.afterFrame();
    perFrame.push_back(allocations);
  }
  tracing = false;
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
