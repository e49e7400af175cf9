// The copy check at a million runs: one board of SQLite holding 1 M verified
// runs (each with its input signature's 30 bands in the index, and a best on
// the board), then the verdict of a new verified run through
// SqliteStorage::finish: its candidates (the runs sharing a band, its course
// or a place in the top 100), the judgement over them, and the writes of
// its own bands and best, in one transaction. The goal: within 5 ms.
//
//   build/CopyLookupBench --benchmark_counters_tabular=true
//
// SHAPEFALL_BENCH_RUNS=N sets the board's size (default 1000000); the board
// is built once (a few minutes at 1 M) in a temporary folder. Counters: runs
// (the board's size), db_mb (the database file's size).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "daily/InputSignature.hpp"
#include "server/SqliteStorage.hpp"
#include "support/TempStorage.hpp"

namespace {

constexpr const char* kBoard = "daily-2026-12-25";

std::int64_t boardRuns() {
  const char* n = std::getenv("SHAPEFALL_BENCH_RUNS");
  return n ? std::atoll(n) : 1'000'000;
}

// A signature of a player of its own: a wandering pointer.
std::string signature(std::uint64_t seed) {
  game::InputSignature::Builder b;
  std::uint64_t z = seed * 0x9e3779b97f4a7c15ull + 7;
  auto next = [&z] {
    z ^= z >> 12;
    z ^= z << 25;
    z ^= z >> 27;
    return static_cast<float>((z * 0x2545f4914f6cdd1dull) >> 40) / 16777216.0f;
  };
  platform::Vec2 at{270.0f, 500.0f}, target = at;
  for (int frame = 0; frame < 7200; ++frame) {
    if (frame % 90 == 0) target = {40.0f + 460.0f * next(), 300.0f + 500.0f * next()};
    at = at + (target - at) * 0.05f;
    b.add({(frame + 1) / 60.0, at, 0, 0});
  }
  return b.finish();
}

struct Board {
  testing_support::TempStorage dir;
  std::unique_ptr<server::SqliteStorage> storage;
  std::filesystem::path file;
  std::int64_t next = 0;

  Board() : file(dir.dir / "boards.db") {
    storage = std::make_unique<server::SqliteStorage>(file, 1);
    storage->openBoard(kBoard, 3, 0);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Random bands and signatures stand in for a million players' runs: they
    // meet a new run's bands as rarely as independent runs do.
    const std::string n = std::to_string(boardRuns());
    const std::string fill =
        "BEGIN;"
        "INSERT INTO players(id, token_hash, created) WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM k WHERE i < " +
        n +
        ") SELECT i, 'token-' || i, 0 FROM k;"
        "INSERT INTO runs(id, board, player, replay_hash, replay, claimed, status, score, course, "
        "submitted, inputs) WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE "
        "i < " +
        n + ") SELECT i, '" + kBoard +
        "', i, 'hash-' || i, x'00', 0, 'verified', "
        "abs(random()) % 100000, 'course-' || i, 0, randomblob(244) FROM k;"
        "INSERT INTO run_inputs(board, band, run) WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM k WHERE i < " +
        n +
        "), b(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM "
        "b WHERE j < 29) SELECT '" +
        kBoard +
        "', (j << 57) | (abs(random()) >> 7), i FROM k, b;"
        "INSERT INTO bests(board, player, run, score) SELECT board, player, id, score FROM runs;"
        "COMMIT;";
    char* error = nullptr;
    if (sqlite3_exec(db, fill.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::fprintf(stderr, "fill: %s\n", error ? error : "?");
      std::abort();
    }
    sqlite3_close(db);
    next = boardRuns() + 1;
  }
  static Board& get() {
    static Board board;
    return board;
  }
};

void VerdictAtAMillionRuns(benchmark::State& state) {
  Board& board = Board::get();
  server::Storage& s = *board.storage;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int64_t player = s.createPlayer("bench-" + std::to_string(board.next), 0);
    const std::int64_t run =
        s.submit(
             {kBoard, player, 1, "bench-hash-" + std::to_string(board.next), "r", 0, "127.0.0.1"})
            .run;
    s.claim("bench", 3, 1, 60);
    server::Verdict v;
    v.run = run;
    v.verified = true;
    v.score = 1000;
    v.course = "bench-course-" + std::to_string(board.next);
    v.inputs = signature(static_cast<std::uint64_t>(board.next++));
    state.ResumeTiming();
    benchmark::DoNotOptimize(s.finish(v, "bench", 2, nullptr));
  }
  state.counters["runs"] = static_cast<double>(boardRuns());
  state.counters["db_mb"] =
      static_cast<double>(std::filesystem::file_size(board.file)) / (1024.0 * 1024.0);
}
BENCHMARK(VerdictAtAMillionRuns)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
