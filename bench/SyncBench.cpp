// Cost of a profile sync: a log of 1,000 operations from two devices (runs'
// coins, purchases, choices, bests) as the JSON a device reads back, its
// decode, and the fold into a profile; the counter `bytes` is the size of
// the JSON.
//
//   build/SyncBench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sync/ProfileFold.hpp"
#include "sync/ProfileOpCodec.hpp"
#include "sync/ShopTable.hpp"

namespace {

using game::ProfileOp;
using game::ShopItem;

std::vector<ProfileOp> thousandOps() {
  std::vector<ProfileOp> ops;
  std::uint64_t seq[2] = {0, 0};
  std::int32_t level = 6;
  const char* devices[2] = {"3f9c2a7d41e8b605", "a0d47e19c2b38f56"};
  for (int i = 0; ops.size() < 1000; ++i) {
    const int d = i % 2;
    ProfileOp o;
    o.device = devices[d];
    o.seq = ++seq[d];
    o.clock = 1'800'000'000 + i * 97;
    switch (i % 5) {
      case 0:
      case 1:
        o.kind = ProfileOp::Kind::Earn;
        o.run = "run-" + std::to_string(i);
        o.amount = 40 + i % 60;
        break;
      case 2:
        o.kind = ProfileOp::Kind::Purchase;
        o.item = ShopItem::NumberBalls;
        o.level = level < 100 ? ++level : 100;
        o.amount = game::ShopTable::price(o.item, o.level);
        break;
      case 3:
        o.kind = ProfileOp::Kind::Best;
        o.amount = 1000 + i;
        break;
      default:
        o.kind = ProfileOp::Kind::Ball;
        o.key = i % 10 ? "redDiamond" : "greyBall";
    }
    ops.push_back(o);
  }
  return ops;
}

void BM_EncodeLog(benchmark::State& state) {
  const auto ops = thousandOps();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string body = game::ProfileOpCodec::toJson(ops);
    bytes = body.size();
    benchmark::DoNotOptimize(body.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeLog)->Unit(benchmark::kMicrosecond);

// What a device does with the log it reads: decode it and fold it.
void BM_DecodeAndFold(benchmark::State& state) {
  const std::string body = game::ProfileOpCodec::toJson(thousandOps());
  for (auto _ : state) {
    const auto ops = game::ProfileOpCodec::fromJson(body);
    game::ProfileFold fold;
    fold.applyAll(*ops);
    benchmark::DoNotOptimize(fold.profile());
  }
  state.counters["bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_DecodeAndFold)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
