// Cost of the simulation's own trigonometry (platform/core/SimMath.hpp)
// beside the C library's float functions it stands in for, per call over
// 4096 arguments of the ranges the game meets (angles within a few turns).
//
//   build/SimMathBench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/SimMath.hpp"

namespace {

std::vector<float> arguments(float lo, float hi, std::uint64_t seed) {
  std::vector<float> out(4096);
  for (float& v : out) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    v = lo + (hi - lo) * static_cast<float>(seed >> 40) * (1.0f / 16777216.0f);
  }
  return out;
}

// std::sin and friends on floats are the C library's sinf, cosf and atan2f
// (the forced Box2D mapping touches only calls spelled sinf(...)).
template <typename F>
void unary(benchmark::State& state, F f) {
  const std::vector<float> x = arguments(-7.0f, 7.0f, 1);
  for (auto _ : state) {
    float sum = 0.0f;
    for (float v : x) sum += f(v);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(x.size()));
}

template <typename F>
void binary(benchmark::State& state, F f) {
  const std::vector<float> y = arguments(-7.0f, 7.0f, 2), x = arguments(-7.0f, 7.0f, 3);
  for (auto _ : state) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < x.size(); ++i) sum += f(y[i], x[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(x.size()));
}

void LibrarySin(benchmark::State& s) {
  unary(s, [](float v) { return std::sin(v); });
}
void SimSin(benchmark::State& s) {
  unary(s, [](float v) { return platform::SimMath::sin(v); });
}
void LibraryCos(benchmark::State& s) {
  unary(s, [](float v) { return std::cos(v); });
}
void SimCos(benchmark::State& s) {
  unary(s, [](float v) { return platform::SimMath::cos(v); });
}
void LibraryAtan2(benchmark::State& s) {
  binary(s, [](float y, float x) { return std::atan2(y, x); });
}
void SimAtan2(benchmark::State& s) {
  binary(s, [](float y, float x) { return platform::SimMath::atan2(y, x); });
}

BENCHMARK(LibrarySin);
BENCHMARK(SimSin);
BENCHMARK(LibraryCos);
BENCHMARK(SimCos);
BENCHMARK(LibraryAtan2);
BENCHMARK(SimAtan2);

}  // namespace

BENCHMARK_MAIN();
