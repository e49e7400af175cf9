// Cost of a whole game frame: the game scene with a strong profile (fire
// speed 18, 200 + 50 + 50 balls) played by the autoplay bot, measured once
// 300 balls are in flight (the bench launches extra balls to hold 300, see
// StrongRun). "Headless" times Engine::frame alone, nothing drawing (as with
// --headless, where trails sample nothing);
// "DrawListNoPresent" adds the window's scene renderer building its draw
// list (SdlRenderer::build: geometry, glyph quads, clip changes; no SDL
// drawing call, nothing presented), and counts text rasterisations.
//
//   build/FrameBench --benchmark_counters_tabular=true
//
// Counters: frame_mean_ms, frame_p99_ms (game frame; busy_* over the frames
// that begin with at least 280 balls in flight), draw_mean_ms and
// draw_p99_ms (draw-list building), in_flight (balls, mean over the timed
// frames), raster_per_frame (text rasterisations a frame). The save folder is
// a fresh directory under $SHAPEFALL_BENCH_DIR, else the temporary directory:
// its file system shapes the figures while the frame saves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "support/StrongRun.hpp"

#ifdef SHAPEFALL_HAS_SDL
#include <SDL.h>

#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/SdlWindow.hpp"
#endif

namespace {

constexpr int kFrames = 2000;
// A frame that starts with at least this many balls in flight is "busy".
constexpr int kBusy = 280;
// Balls the run keeps in flight (StrongRun::holdInFlight).
constexpr int kHeld = 300;

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void report(benchmark::State& state, const std::string& prefix, std::vector<double> t) {
  if (t.empty()) return;
  double sum = 0.0;
  for (double v : t) sum += v;
  std::sort(t.begin(), t.end());
  const std::string& p = prefix;
  state.counters[p + "_mean_ms"] = sum / static_cast<double>(t.size());
  state.counters[p + "_p99_ms"] = t[std::min(t.size() - 1, t.size() * 99 / 100)];
  state.counters[p + "_max_ms"] = t.back();
}

void Headless(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::StrongRun run;
    run.engine.setDrawing(false);  // as --headless and --replay run
    run.holdInFlight(kHeld);
    run.warmUp(kHeld - 5);
    std::vector<double> frame, busy;
    frame.reserve(kFrames);
    double flight = 0.0;
    for (int i = 0; i < kFrames && !run.ended(); ++i) {
      run.beforeFrame();
      const int before = run.ballsInFlight();
      const auto t0 = Clock::now();
      run.frame();
      const auto t1 = Clock::now();
      run.afterFrame();
      frame.push_back(ms(t0, t1));
      if (before >= kBusy) busy.push_back(frame.back());
      flight += run.ballsInFlight();
    }
    report(state, "frame", frame);
    report(state, "busy", busy);
    state.counters["busy_frames"] = static_cast<double>(busy.size());
    state.counters["in_flight"] = flight / static_cast<double>(std::max<size_t>(1, frame.size()));
    state.counters["frames"] = static_cast<double>(frame.size());
  }
}
BENCHMARK(Headless)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef SHAPEFALL_HAS_SDL
// SDL's software renderer on a surface of the reference window's size: no
// display needed. It holds the glyph atlas; the timed part draws nothing.
class Target {
 public:
  Target() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    std::string error;
    if (renderer_)
      scene = platform::sdl::SdlRenderer::create(
          renderer_, platform::sdl::SdlWindow::Config{}.fontPath, error);
  }
  ~Target() {
    scene.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  std::unique_ptr<platform::sdl::SdlRenderer> scene;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

void DrawListNoPresent(benchmark::State& state) {
  for (auto _ : state) {
    Target target;
    if (!target.scene) {
      state.SkipWithError("no software renderer or font");
      return;
    }
    bench_support::StrongRun run;
    run.holdInFlight(kHeld);
    run.warmUp(kHeld - 5);
    // Warm the text cache with the frames the warm-up did not draw.
    for (int i = 0; i < 120; ++i) {
      run.step();
      target.scene->build(run.engine);
    }
    const long misses0 = target.scene->stats().textMisses;
    std::vector<double> frame, draw, both;
    frame.reserve(kFrames);
    draw.reserve(kFrames);
    both.reserve(kFrames);
    double flight = 0.0;
    for (int i = 0; i < kFrames && !run.ended(); ++i) {
      run.beforeFrame();
      const auto t0 = Clock::now();
      run.frame();
      const auto t1 = Clock::now();
      target.scene->build(run.engine);
      const auto t2 = Clock::now();
      run.afterFrame();
      frame.push_back(ms(t0, t1));
      draw.push_back(ms(t1, t2));
      both.push_back(ms(t0, t2));
      flight += run.ballsInFlight();
    }
    report(state, "frame", frame);
    report(state, "draw", draw);
    report(state, "total", both);
    const double n = static_cast<double>(std::max<size_t>(1, frame.size()));
    state.counters["in_flight"] = flight / n;
    state.counters["raster_per_frame"] =
        static_cast<double>(target.scene->stats().textMisses - misses0) / n;
  }
}
BENCHMARK(DrawListNoPresent)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
