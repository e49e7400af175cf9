// How fast a recorded run is verified: a ten-minute run of the strong profile
// (StrongRun's stocks and upgrades, the autoplay bot, 36 000 frames of 1/60 s)
// is recorded once, then played back with --replay's own code path
// (HeadlessRunner) as the daily challenge's verification server does, and
// timed from reading the file to the last frame.
//
//   taskset -c 0 build/ReplayBench --benchmark_counters_tabular=true
//
// Counters: seconds (wall time of one playback), x_real_time (game time over
// wall time), frames, replay_kb (size of the file). SHAPEFALL_BENCH_REPLAY=FILE
// keeps a copy of the recording, to time the command line itself:
// `time build/shapefall --headless --replay FILE`, or the browser build under
// node (scripts/replay-bench.sh).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/CommandLine.hpp"
#include "app/HeadlessRunner.hpp"
#include "support/StrongRun.hpp"

namespace {

constexpr long kFrames = 36000;  // ten minutes at 60 frames a second
constexpr unsigned long long kSeed = 7;

// The strong run's recording, made once per process in a folder of its own.
const std::string& strongReplay() {
  static const std::string path = [] {
    namespace fs = std::filesystem;
    const fs::path dir = bench_support::StrongRun::makeFolder();
    app::CommandLine rec;
    rec.mode = app::CommandLine::Mode::Headless;
    rec.frames = kFrames;
    rec.scene = 1;
    rec.seed = kSeed;
    rec.autoplay = true;
    rec.ads = "none";
    rec.dataDir = dir.string();
    platform::Storage::setDirectory(dir);
    bench_support::StrongRun::saveProfile();
    platform::FileWriter::current().drain();
    rec.logFile = (dir / "log.txt").string();
    rec.record = (dir / "strong.replay").string();
    std::ostringstream out;
    if (app::HeadlessRunner(rec).run(out) != 0) std::abort();
    platform::FileWriter::current().drain();
    if (const char* keep = std::getenv("SHAPEFALL_BENCH_REPLAY"); keep && *keep)
      fs::copy_file(rec.record, keep, fs::copy_options::overwrite_existing);
    return rec.record;
  }();
  return path;
}

void Replay(benchmark::State& state) {
  const std::string& file = strongReplay();
  app::CommandLine play;
  play.mode = app::CommandLine::Mode::Headless;
  play.replay = file;
  play.logFile = file + ".log";
  double seconds = 0.0;
  for (auto _ : state) {
    std::ostringstream out;
    const auto t0 = std::chrono::steady_clock::now();
    if (app::HeadlessRunner(play).run(out) != 0) std::abort();
    const auto t1 = std::chrono::steady_clock::now();
    seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
  }
  state.counters["seconds"] = seconds;
  state.counters["x_real_time"] = static_cast<double>(kFrames) / 60.0 / seconds;
  state.counters["frames"] = static_cast<double>(kFrames);
  state.counters["replay_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
}

BENCHMARK(Replay)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
