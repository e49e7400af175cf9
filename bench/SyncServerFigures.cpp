// The figures of a profile sync over the real server, on loopback: one
// player, two linked devices, 1,000 operations appended in batches of 200
// (runs' coins, purchases, bests, choices); then the bytes and the time of
// a device reading the whole log, of an append of one operation and of a
// batch of 200 (each of those passes the kept 1,000 + 100 and compacts);
// then the whole read again, now a snapshot plus the 1,000 kept. Times are the median of 25
// requests, each on a fresh connection, as the game's client makes them.
//
//   build/SyncServerFigures build/shapefall-server            (SQLite)
//   build/SyncServerFigures build/shapefall-server --postgres (a cluster of its own)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/HttpClient.hpp"
#include "support/PostgresCluster.hpp"
#include "support/ServerHarness.hpp"
#include "support/ServerProcess.hpp"
#include "sync/ProfileOpCodec.hpp"
#include "sync/ShopTable.hpp"

namespace {

using game::ProfileOp;
using testing_support::HttpAnswer;
using testing_support::HttpClient;
namespace http = boost::beast::http;

// One linked device as the requests need it: id marks its operations, token fills its
// Authorization header, and seq is the last number given out, so the first operation carries 1 and
// later batches carry on from there.
struct Device {
  std::string id, token;
  std::uint64_t seq = 0;
};

// The kind follows i % 5, so five operations in a row are two earnings, a purchase, a best and a
// ball choice. Here i is the count shared by both devices while seq is the device's own, so clock
// rises by 97 from one operation to the next whichever device makes it.
ProfileOp nextOp(Device& d, int i) {
  ProfileOp o;
  o.device = d.id;
  o.seq = ++d.seq;
  o.clock = 1'800'000'000 + i * 97;
  switch (i % 5) {
    case 0:
    case 1:
      o.kind = ProfileOp::Kind::Earn;
      o.run = "run-" + d.id + "-" + std::to_string(i);
      o.amount = 40 + i % 60;
      break;
    case 2:
      o.kind = ProfileOp::Kind::Purchase;
      o.item = game::ShopItem::FirePower;
      // Purchases come at i = 2, 7, 12, so i / 5 grows by one each time and the levels run 2, 3, 4
      // across both devices together.
      o.level = 2 + i / 5;
      o.amount = game::ShopTable::price(o.item, o.level);
      break;
    case 3:
      o.kind = ProfileOp::Kind::Best;
      o.amount = 1000 + i;
      break;
    default:
      o.kind = ProfileOp::Kind::Ball;
      // This branch sees i = 4, 9, 14, whose parity alternates: 4 gives blueDiamond, 9 gives
      // redBall.
      o.key = i % 2 ? "redBall" : "blueDiamond";
  }
  return o;
}

// Takes a copy, so sorting leaves the caller's samples in order. Of 25 samples it returns the 13th
// smallest, of 3 the second; v must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
double timed(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SHAPEFALL_SERVER [--postgres]\n", argv[0]);
    return 2;
  }
  const bool postgres = argc > 2 && std::string(argv[2]) == "--postgres";
  // Declared before the cluster and the server, so it is destroyed after both: the server goes
  // first, then the cluster, then the directory that holds the data and the log.
  testing_support::ServerTempDir dir;
  std::unique_ptr<testing_support::PostgresCluster> cluster;
  std::vector<std::string> args = {"--port",    "0", "--data",    dir.path().string(),
                                   "--workers", "1", "--threads", "2"};
  if (postgres) {
    cluster = std::make_unique<testing_support::PostgresCluster>();
    args.push_back("--db");
    args.push_back(cluster->url());
  }
  testing_support::ServerProcess server(argv[1], args, dir.path() / "server.log");
  const HttpClient client(server.port());
  const auto bearer = [](const Device& d) {
    return std::map<std::string, std::string>{{"Authorization", "Bearer " + d.token}};
  };

  const auto created = client.post("/api/v1/players", "").json();
  const std::string player = "/api/v1/players/" + std::to_string(created["id"].get<long long>());
  Device a{"3f9c2a7d41e8b605", created["token"]};
  // Linking takes two steps in this order: a, already holding a token, asks for a code, then b
  // trades that code for a token of its own, without an Authorization header.
  const auto code = client.post(player + "/links", R"({"device":")" + a.id + "\"}", bearer(a));
  const std::string codeText = code.json()["code"];
  Device b{"a0d47e19c2b38f56", ""};
  b.token =
      client.post("/api/v1/links/" + codeText, R"({"device":")" + b.id + "\"}").json()["token"];

  // Runs on through all the phases, so no i is used twice and run names stay distinct.
  int made = 0;
  const auto appendThousand = [&] {
    for (int batch = 0; batch < 5; ++batch) {
      // Batches 0, 2 and 4 come from a, 1 and 3 from b: 600 operations and 400.
      Device& d = batch % 2 ? b : a;
      std::vector<ProfileOp> ops;
      for (int i = 0; i < 200; ++i) ops.push_back(nextOp(d, made++));
      const HttpAnswer r =
          client.post(player + "/profile", game::ProfileOpCodec::toJson(ops), bearer(d));
      if (r.status != 200) std::fprintf(stderr, "append: %d %s\n", r.status, r.body.c_str());
    }
  };
  const auto readWhole = [&](const char* what) {
    std::vector<double> ms;
    std::size_t bytes = 0;
    nlohmann::json j;
    for (int i = 0; i < 25; ++i)
      ms.push_back(timed([&] {
        const HttpAnswer r =
            client.request(http::verb::get, player + "/profile?since=0", "", bearer(b));
        bytes = r.body.size();
        // The parse falls inside the timed call, so only the first request does it: one slower
        // sample in 25 hardly moves the median.
        if (i == 0) j = r.json();
      }));
    std::printf("read whole, %s: %zu bytes (base %lld, end %lld, %zu ops), %.2f ms\n", what, bytes,
                j["base"].get<long long>(), j["end"].get<long long>(), j["ops"].size(), median(ms));
  };

  appendThousand();
  readWhole("1,000 operations");
  std::vector<double> one;
  std::size_t oneBytes = 0;
  for (int i = 0; i < 25; ++i) {
    // The body is built before the clock starts, so the time covers the request alone. These 25
    // take the log from 1,000 to 1,025 operations, still under the 1,100 that sets off compaction.
    const std::string body = game::ProfileOpCodec::toJson({nextOp(a, made++)});
    oneBytes = body.size();
    one.push_back(timed([&] { client.post(player + "/profile", body, bearer(a)); }));
  }
  std::printf("append 1 operation: %zu bytes sent, %.2f ms\n", oneBytes, median(one));
  std::vector<double> batch;
  std::size_t batchBytes = 0;
  for (int n = 0; n < 3; ++n) {
    std::vector<ProfileOp> ops;
    for (int i = 0; i < 200; ++i) ops.push_back(nextOp(b, made++));
    const std::string body = game::ProfileOpCodec::toJson(ops);
    batchBytes = body.size();
    batch.push_back(timed([&] { client.post(player + "/profile", body, bearer(b)); }));
  }
  std::printf("append 200 operations: %zu bytes sent, %.2f ms\n", batchBytes, median(batch));
  // 1,000 + 25 single appends + 3 batches of 200 make 1,625.
  readWhole("1,625 operations (a snapshot and the 1,000 kept)");
  std::printf("(%s, 127.0.0.1, a fresh connection per request)\n",
              postgres ? "PostgreSQL" : "SQLite");
  return 0;
}
