// The copy check at a million runs: one board of SQLite holding 1 M verified
// runs (each with its input signature's 30 bands in the index, and a best on
// the board), then
// - VerdictAtAMillionRuns: the verdict of a new verified run through
//   SqliteStorage::finish: its candidates (the runs sharing a band, its
//   course or a place in the top 100), the judgement over them, and the
//   writes of its own bands and best, in one durable transaction (its wall
//   time holds the commit's sync);
// - LookupAtAMillionRuns: the lookup alone, the same statement and
//   judgement with no write. The goal: within 5 ms;
// - PostgresVerdictAtAMillionRuns, PostgresLookupAtAMillionRuns: the same on
//   PostgreSQL, on a cluster the bench starts (--benchmark_filter=Postgres
//   runs them alone; the board takes about 5 minutes to fill).
//
//   build/CopyLookupBench --benchmark_counters_tabular=true
//
// SHAPEFALL_BENCH_RUNS=N sets the board's size (default 1000000); the board
// is built once (a few minutes at 1 M, about 3 GB) in a temporary folder.
// Counters: runs (the board's size), db_mb (the database file's size),
// candidates (runs compared in full per lookup).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "daily/InputSignature.hpp"
#include "server/InputCopies.hpp"
#include "server/PgConnection.hpp"
#include "server/PostgresStorage.hpp"
#include "server/SqliteStorage.hpp"
#include "server/StorageSql.hpp"
#include "support/PostgresCluster.hpp"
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

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "fill: %s\n", error ? error : "?");
    std::abort();
  }
}

struct Board {
  testing_support::TempStorage dir;
  std::unique_ptr<server::SqliteStorage> storage;
  std::filesystem::path file;
  std::int64_t next = 0;

  Board() : file(dir.dir / "boards.db") {
    // The schema first, then the fill on a connection of its own with the
    // storage closed: no journal, a large page cache, and the rows of each
    // index written in its order (its index made after the rows where they
    // come in another), so a million runs take minutes, not hours.
    storage = std::make_unique<server::SqliteStorage>(file, 1);
    storage->openBoard(kBoard, 3, 0);
    storage.reset();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    exec(db,
         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-1000000;"
         "PRAGMA temp_store=FILE;");
    // Random bands and signatures stand in for a million players' runs: they
    // meet a new run's bands as rarely as independent runs do.
    const std::string n = std::to_string(boardRuns());
    const std::string keys =
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n + ") ";
    exec(db,
         "BEGIN; DROP INDEX run_inputs_run; DROP INDEX bests_rank;"
         "INSERT INTO players(id, token_hash, created) " +
             keys +
             "SELECT i, 'token-' || i, 0 FROM k;"
             "INSERT INTO runs(id, board, player, replay_hash, replay, claimed, status, score, "
             "course, submitted, inputs) " +
             keys + "SELECT i, '" + kBoard +
             "', i, 'hash-' || i, x'00', 0, 'verified', abs(random()) % 100000, 'course-' || i, "
             "0, randomblob(244) FROM k;"
             "INSERT INTO run_inputs(board, band, run) " +
             keys + ", b(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM b WHERE j < 29) SELECT '" +
             kBoard +
             "', (j << 57) | (abs(random()) >> 7) AS band, i FROM k, b ORDER BY band;"
             "INSERT INTO bests(board, player, run, score) SELECT board, player, id, score "
             "FROM runs;"
             "CREATE INDEX run_inputs_run ON run_inputs(run);"
             "CREATE INDEX bests_rank ON bests(board, score DESC, run);"
             "COMMIT; PRAGMA journal_mode=WAL;");
    sqlite3_close(db);
    storage = std::make_unique<server::SqliteStorage>(file, 1);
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

// The lookup alone, as finish() makes it: the candidates of a new run (the
// runs sharing one of its bands, its course or a place in the top 100) read
// with the storage's own statement on a connection of its own, and judged.
// No write, so no commit's sync in the figure.
void LookupAtAMillionRuns(benchmark::State& state) {
  Board& board = Board::get();
  sqlite3* db = nullptr;
  sqlite3_open_v2(board.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const std::string sql = server::StorageSql::text(server::StorageSql::InputCandidates,
                                                   server::StorageSql::Dialect::Sqlite);
  sqlite3_stmt* near = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &near, nullptr);
  std::uint64_t seed = std::uint64_t{1} << 40;
  std::size_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string inputs = signature(seed++);
    const std::vector<std::int64_t> bands = game::InputSignature::bandKeys(inputs);
    const std::string course = "bench-course-" + std::to_string(seed);
    state.ResumeTiming();
    sqlite3_reset(near);
    sqlite3_bind_text(near, 1, kBoard, -1, SQLITE_STATIC);
    sqlite3_bind_int64(near, 2, 0);
    sqlite3_bind_text(near, 3, course.c_str(), -1, SQLITE_STATIC);
    for (int i = 0; i < game::InputSignature::kBands; ++i)
      sqlite3_bind_int64(near, i + 4, bands[static_cast<std::size_t>(i)]);
    std::vector<server::InputCopies::Candidate> candidates;
    while (sqlite3_step(near) == SQLITE_ROW)
      candidates.push_back({sqlite3_column_int64(near, 0),
                            std::string(static_cast<const char*>(sqlite3_column_blob(near, 1)),
                                        static_cast<std::size_t>(sqlite3_column_bytes(near, 1))),
                            reinterpret_cast<const char*>(sqlite3_column_text(near, 2))});
    found += candidates.size();
    benchmark::DoNotOptimize(server::InputCopies::judge(0, inputs, course, candidates));
  }
  sqlite3_finalize(near);
  sqlite3_close(db);
  state.counters["runs"] = static_cast<double>(boardRuns());
  state.counters["candidates"] = static_cast<double>(found) /
                                 static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(LookupAtAMillionRuns)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace

// The same board in PostgreSQL, on a cluster of the bench's own (the test
// suite's: loopback, a free port, stopped at the end; fsync off, so the
// verdict's commit costs no sync here), filled with generate_series.
struct PgBoard {
  testing_support::PostgresCluster cluster;
  std::unique_ptr<server::PostgresStorage> storage;
  std::int64_t next = 0;

  PgBoard() {
    storage = std::make_unique<server::PostgresStorage>(cluster.url(), 1);
    storage->openBoard(kBoard, 3, 0);
    server::PgConnection db(cluster.url());
    const std::string n = std::to_string(boardRuns());
    const std::string board = std::string("'") + kBoard + "'";
    // Indexes made after their rows; the signatures are 244 bytes of hashes.
    for (const std::string& sql : {
             std::string("SET maintenance_work_mem = '1GB'"),
             std::string("ALTER TABLE run_inputs DROP CONSTRAINT run_inputs_pkey"),
             std::string("DROP INDEX run_inputs_run"),
             std::string("DROP INDEX bests_rank"),
             "INSERT INTO players(id, token_hash, created) OVERRIDING SYSTEM VALUE SELECT i, "
             "'token-' || i, 0 FROM generate_series(1, " +
                 n + ") i",
             "INSERT INTO runs(id, board, player, replay_hash, replay, claimed, status, score, "
             "course, submitted, inputs) OVERRIDING SYSTEM VALUE SELECT i, " +
                 board +
                 ", i, 'hash-' || i, '\\x00', 0, 'verified', (random() * 100000)::bigint, "
                 "'course-' || i, 0, substring(sha512(int8send(i)) || sha512(int8send(-i)) || "
                 "sha512(int8send(i + 4000000000)) || sha512(int8send(-i - 4000000000)) from 1 "
                 "for 244) FROM generate_series(1, " +
                 n + ") i",
             "INSERT INTO run_inputs(board, band, run) SELECT " + board +
                 ", (j::bigint << 57) | floor(random() * 72057594037927936)::bigint, i FROM "
                 "generate_series(1, " +
                 n + ") i, generate_series(0, 29) j",
             std::string("INSERT INTO bests(board, player, run, score) SELECT board, player, id, "
                         "score FROM runs"),
             std::string("ALTER TABLE run_inputs ADD PRIMARY KEY (board, band, run)"),
             std::string("CREATE INDEX run_inputs_run ON run_inputs(run)"),
             std::string("CREATE INDEX bests_rank ON bests(board, score DESC, run)"),
             "SELECT setval(pg_get_serial_sequence('players', 'id'), " + n + ")",
             "SELECT setval(pg_get_serial_sequence('runs', 'id'), " + n + ")",
             std::string("VACUUM ANALYZE"),
         })
      db.exec(sql);
    next = boardRuns() + 1;
  }
  static PgBoard& get() {
    static PgBoard board;
    return board;
  }
};

void PostgresVerdictAtAMillionRuns(benchmark::State& state) {
  PgBoard& board = PgBoard::get();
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
}
BENCHMARK(PostgresVerdictAtAMillionRuns)->Unit(benchmark::kMillisecond)->Iterations(200);

void PostgresLookupAtAMillionRuns(benchmark::State& state) {
  PgBoard& board = PgBoard::get();
  server::PgConnection db(board.cluster.url());
  std::uint64_t seed = std::uint64_t{1} << 40;
  std::size_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string inputs = signature(seed++);
    const std::vector<std::int64_t> bands = game::InputSignature::bandKeys(inputs);
    std::vector<server::PgParam> params{kBoard, std::int64_t{0},
                                        "bench-course-" + std::to_string(seed)};
    for (const std::int64_t band : bands) params.emplace_back(band);
    state.ResumeTiming();
    const server::PgResult near = db.exec(server::StorageSql::InputCandidates, params);
    std::vector<server::InputCopies::Candidate> candidates;
    for (int i = 0; i < near.rows(); ++i)
      candidates.push_back({near.integer(i, 0), near.bytes(i, 1), near.text(i, 2)});
    found += candidates.size();
    benchmark::DoNotOptimize(server::InputCopies::judge(0, inputs, "", candidates));
  }
  state.counters["runs"] = static_cast<double>(boardRuns());
  state.counters["candidates"] = static_cast<double>(found) /
                                 static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(PostgresLookupAtAMillionRuns)->Unit(benchmark::kMillisecond)->Iterations(1000);

BENCHMARK_MAIN();
