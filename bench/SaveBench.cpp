// Cost of saving the profile: one SavePlayer beside a bare write of the same
// bytes to a temporary file renamed over the save file (what SavePlayer does
// at its core), both without and with syncing; and the game scene's save on
// every frame, with the money changing one frame in ten or every frame, with
// the immediate and the threaded writer, as the median and 99th percentile
// of the per-frame save step (us); and the load of a normal
// profile, as a page's Player makes it, with the same counters.
//
//   build/SaveBench --benchmark_counters_tabular=true
//
// Files go to a fresh directory under $TMPDIR (else /tmp), removed at the end;
// the figures are those of that file system.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/storage/ImmediateFileWriter.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/storage/ThreadedFileWriter.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerData.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "profile/SaveSystem.hpp"

namespace {

class BenchStorage {
 public:
  BenchStorage() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "shapefall-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    platform::Storage::setDirectory(dir);
    platform::Log::setSink([](platform::Log::Level, std::string_view) {});
  }
  ~BenchStorage() {
    platform::Log::setSink({});
    platform::Storage::setDirectory({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

game::Player profile() {
  game::Player p;
  p.fireRate = 7;
  p.numberBalls = 14;
  p.ballTheme = "blueDiamond";
  p.highscore = 123456;
  return p;
}

void BM_SavePlayer(benchmark::State& state) {
  const auto durability = static_cast<platform::Durability>(state.range(0));
  BenchStorage storage;
  game::Player p = profile();
  for (auto _ : state) {
    ++p.money;  // a new profile each time, so every save writes
    game::SaveSystem::SavePlayer(p, durability);
  }
}
BENCHMARK(BM_SavePlayer)->Arg(0)->ArgName("durable")->Arg(1);

// The same bytes, written the plainest way that is still crash-safe.
void BM_BareTempWriteAndRename(benchmark::State& state) {
  const bool durable = state.range(0) != 0;
  BenchStorage storage;
  game::Player p = profile();
  const std::string file = (storage.dir / "save33.fun").string();
  const std::string tmp = file + ".tmp";
  for (auto _ : state) {
    ++p.money;
    const std::vector<std::uint8_t> bytes = game::PlayerDataCodec::encode(game::PlayerData(p));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      state.SkipWithError("write failed");
    if (durable) ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), file.c_str());
    if (durable) {
      const int dir = ::open(storage.dir.c_str(), O_RDONLY | O_DIRECTORY);
      ::fsync(dir);
      ::close(dir);
    }
  }
}
BENCHMARK(BM_BareTempWriteAndRename)->Arg(0)->ArgName("durable")->Arg(1);

// The game scene's loop: a save every frame, the money changing every
// `every` frames (10: a calm run; 1: a busy one, coins every frame), with the
// writer the desktop uses (threaded: 1) or the one that writes at once (0).
// The figures are the frame's cost of the save step; the threaded writer's
// file work happens beside the frame.
void BM_PerFrameSaveLoop(benchmark::State& state) {
  constexpr int kFrames = 20000;
  const bool threaded = state.range(0) != 0;
  const int every = static_cast<int>(state.range(1));
  BenchStorage storage;
  if (threaded) platform::FileWriter::install(std::make_unique<platform::ThreadedFileWriter>());
  game::Player p = profile();
  std::vector<double> us;
  us.reserve(kFrames);
  for (auto _ : state) {
    us.clear();
    for (int frame = 0; frame < kFrames; ++frame) {
      if (frame % every == 0) ++p.money;
      const auto t0 = std::chrono::steady_clock::now();
      game::SaveSystem::SavePlayer(p, platform::Durability::Fast);
      const auto t1 = std::chrono::steady_clock::now();
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
  }
  game::SaveSystem::Flush();
  platform::FileWriter::install(std::make_unique<platform::ImmediateFileWriter>());
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
}
BENCHMARK(BM_PerFrameSaveLoop)
    ->ArgNames({"threaded", "every"})
    ->Args({0, 10})
    ->Args({1, 10})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A page's load: open, read, decode the file written by the game.
void BM_LoadPlayerLoop(benchmark::State& state) {
  constexpr int kLoads = 20000;
  BenchStorage storage;
  game::SaveSystem::SavePlayer(profile());
  std::vector<double> us;
  us.reserve(kLoads);
  for (auto _ : state) {
    us.clear();
    for (int i = 0; i < kLoads; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      std::optional<game::PlayerData> d = game::SaveSystem::LoadPlayer();
      const auto t1 = std::chrono::steady_clock::now();
      if (!d) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(d);
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
}
BENCHMARK(BM_LoadPlayerLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
