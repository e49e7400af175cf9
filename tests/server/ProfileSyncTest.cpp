// The synced profile's endpoints over a real SQLite file and a real
// PostgreSQL cluster, in process: linking, devices, the log's append and
// read, the caps and the deletion of a player.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/PostgresStorage.hpp"
#include "server/ProfileStore.hpp"
#include "server/SqliteStorage.hpp"
#include "support/PostgresCluster.hpp"
#include "support/RouterCall.hpp"
#include "support/ServerHarness.hpp"
#include "sync/ProfileFold.hpp"
#include "sync/ProfileFoldCodec.hpp"
#include "sync/ProfileOpCodec.hpp"

namespace {

using namespace server;
using json = nlohmann::json;
using game::ProfileOp;

// The suite's parameter: each ProfileSync test runs once for each value, on a storage of that
// kind.
enum class Backend { Sqlite, Postgres };

// A fixed day, so the deletion test does not depend on the date it runs on.
const std::string kBoard = "daily-2026-03-01";

// The parts of a response the tests look at. A header that was not sent leaves its string empty.
struct Answer {
  int status = 0;
  json body;
  std::string retryAfter;
  std::string cache;
};

// A token together with the player it opens and the device it belongs to. One player can have
// several of these, one for each linked device.
struct Login {
  std::int64_t player = 0;
  std::string token;
  std::string device;
};

// Gives each test a fresh storage and sends its requests to the router in process. The router is
// built at the first call, so a test that needs other limits sets them in limits_ before making
// any request.
class ProfileSync : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Postgres) {
      cluster_ = std::make_unique<testing_support::PostgresCluster>();
      storage_ = std::make_unique<PostgresStorage>(cluster_->url(), 2);
    } else {
      storage_ = std::make_unique<SqliteStorage>(dir_.path() / "sync.db", 2);
    }
    limits_.enabled = false;
    // Small enough for a few operations to force a compaction: 7 operations are more than 4 + 2,
    // so the oldest 3 go into the snapshot and 4 stay in the log.
    limits_.profile.kept = 4;
    limits_.profile.slack = 2;
  }
  testing_support::RouterCall& router() {
    // The same 7 is passed to openBoard and claim in the deletion test.
    if (!router_) router_ = std::make_unique<testing_support::RouterCall>(*storage_, limits_, 7);
    return *router_;
  }

  // The path is what follows /api/v1/. An empty token sends no Authorization header at all, and
  // the address is the one the router takes the request to come from, which the caps per address
  // count by.
  Answer call(http::verb method, const std::string& path, const std::string& token = "",
              const std::string& body = "", const std::string& address = "127.0.0.1") {
    Request r(method, "/api/v1/" + path, 11);
    if (!token.empty()) r.set(http::field::authorization, "Bearer " + token);
    r.body() = body;
    r.prepare_payload();
    const Response out = router()(std::move(r), address);
    Answer a;
    a.status = out.result_int();
    // Parsed without exceptions: an empty body, as a 204 has, becomes a discarded value and the
    // test can still check the status.
    a.body = json::parse(out.body(), nullptr, false);
    if (const auto it = out.find(http::field::retry_after); it != out.end())
      a.retryAfter = std::string(it->value());
    if (const auto it = out.find(http::field::cache_control); it != out.end())
      a.cache = std::string(it->value());
    return a;
  }

  // A new player whose first token is bound to `device` by its first link.
  Login newPlayer(const std::string& device) {
    // The request does not mention the device. Its name is only kept in the Login until makeCode
    // sends it.
    const Answer a = call(http::verb::post, "players");
    EXPECT_EQ(a.status, 201);
    return {a.body["id"].get<std::int64_t>(), a.body["token"].get<std::string>(), device};
  }
  std::string player(const Login& l) { return "players/" + std::to_string(l.player); }
  Answer makeCode(const Login& l, const std::string& address = "127.0.0.1") {
    return call(http::verb::post, player(l) + "/links", l.token, json{{"device", l.device}}.dump(),
                address);
  }
  // Sent without a token, since the code alone says which player is meant.
  Answer redeem(const std::string& code, const std::string& device,
                const std::string& address = "127.0.0.1") {
    return call(http::verb::post, "links/" + code, "",
                json{{"device", device}, {"name", "Phone of " + device}}.dump(), address);
  }
  // Makes a code as one device and redeems it as another. The result has the same player but a
  // token of its own; any code the player had open before is replaced on the way.
  Login link(const Login& on, const std::string& device) {
    const Answer code = makeCode(on);
    EXPECT_EQ(code.status, 201);
    const Answer a = redeem(code.body["code"].get<std::string>(), device);
    EXPECT_EQ(a.status, 200);
    return {a.body["player"].get<std::int64_t>(), a.body["token"].get<std::string>(), device};
  }
  Answer append(const Login& l, const std::vector<ProfileOp>& ops) {
    return call(http::verb::post, player(l) + "/profile", l.token,
                game::ProfileOpCodec::toJson(ops));
  }
  Answer read(const Login& l, std::int64_t since) {
    return call(http::verb::get, player(l) + "/profile?since=" + std::to_string(since), l.token);
  }
  // Rows of the player in a table, counted by the database itself.
  std::int64_t rows(const std::string& table, const std::string& column, std::int64_t player) {
    // Table and column names cannot be bound as parameters; here they come from the tests' own
    // literals.
    const std::string sql =
        "SELECT COUNT(*) FROM " + table + " WHERE " + column + " = " + std::to_string(player);
    if (GetParam() == Backend::Postgres) return std::stoll(cluster_->query(sql));
    // A separate connection to the same file, so the count does not pass through the storage being
    // tested.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((dir_.path() / "sync.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    // Stays -1 when the query gives no row, which fails a check for 0 as well as one for more than
    // 0.
    std::int64_t n = -1;
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }

  // The order of these members matters: they are destroyed from the last up, so the router goes
  // before the storage it was given, and the storage before its cluster and its folder.
  testing_support::ServerTempDir dir_;
  std::unique_ptr<testing_support::PostgresCluster> cluster_;
  std::unique_ptr<Storage> storage_;
  ApiLimits limits_;
  std::unique_ptr<testing_support::RouterCall> router_;
};

// Whatever is not a parameter is fixed, so two calls with the same arguments give equal
// operations, as the repeat steps need.
ProfileOp earn(const std::string& device, std::uint64_t seq, const std::string& run,
               std::int64_t coins) {
  ProfileOp o;
  o.device = device;
  o.seq = seq;
  o.clock = 1'800'000'000;
  o.kind = ProfileOp::Kind::Earn;
  o.run = run;
  o.amount = coins;
  return o;
}

// A code links once, in any case and with dashes and spaces, within its
// life; every other code gets the one answer. The first link alone shows a
// recovery code; the list names every device and which one asks.
TEST_P(ProfileSync, ACodeLinksOneDeviceOnceAndEveryBadCodeGetsOneAnswer) {
  const Login a = newPlayer("a1");
  const Answer first = makeCode(a);
  ASSERT_EQ(first.status, 201);
  EXPECT_EQ(first.cache, "no-store");
  ASSERT_TRUE(first.body.contains("recovery")) << first.body;
  // Kept for the table of refused codes: the next makeCode puts a newer code in its place.
  const std::string replaced = first.body["code"];
  const Answer second = makeCode(a);
  EXPECT_FALSE(second.body.contains("recovery")) << "shown once, at the first link";
  std::string code = second.body["code"];
  ASSERT_EQ(code.size(), 8u);
  // The characters that are easily mistaken for one another do not occur in a code.
  EXPECT_EQ(code.find_first_of("01OIL"), std::string::npos) << code;
  EXPECT_GT(second.body["expires"].get<std::int64_t>(), 0);

  // A code K7MP4XQ2 becomes k7mp-4xq2 here and is sent as k7%20mp-4xq2; the space is escaped
  // because it stands in the request's path.
  std::string typed = code.substr(0, 4) + "-" + code.substr(4);
  for (char& c : typed) c = static_cast<char>(std::tolower(c));
  const Answer linked = redeem(typed.substr(0, 2) + "%20" + typed.substr(2), "b2");
  ASSERT_EQ(linked.status, 200) << linked.body;
  EXPECT_EQ(linked.body["player"], a.player);
  EXPECT_EQ(linked.body["device"], "b2");
  EXPECT_NE(linked.body["token"], a.token);
  // Sent exactly as it was issued, so only its earlier use can be the reason for the refusal.
  const Answer again = redeem(code, "c3");
  EXPECT_EQ(again.status, 404) << "a code links once";
  EXPECT_EQ(again.body.value("error", std::string()), "this code is not valid");

  // An expired code: a server whose codes live no time at all.
  limits_.profile.codeSeconds = 0;
  // A second router over the same storage: it issues a code whose life is already over, and the
  // fixture's router, which shares the database, must refuse it. call() always goes to the
  // fixture's router, so this request is built by hand.
  testing_support::RouterCall instant(*storage_, limits_, 7);
  Request make(http::verb::post, "/api/v1/players/" + std::to_string(a.player) + "/links", 11);
  make.set(http::field::authorization, "Bearer " + a.token);
  make.body() = R"({"device":"a1"})";
  make.prepare_payload();
  const std::string expired = json::parse(instant(std::move(make)).body())["code"];

  const struct {
    const char* what;
    std::string code;
  } refused[] = {
      {"replaced by a newer one", replaced},
      {"expired", expired},
      {"never made", "23456789"},
      {"too short", code.substr(0, 7)},
      {"a look-alike letter", "O" + code.substr(1)},
  };
  // The status and the text are the same in each case, so an answer does not tell a code that once
  // existed from one that never did.
  for (const auto& r : refused) {
    const Answer a2 = redeem(r.code, "c3");
    EXPECT_EQ(a2.status, 404) << r.what;
    EXPECT_EQ(a2.body.value("error", std::string()), "this code is not valid") << r.what;
  }

  // Asked with b2's token, so b2 is the entry marked as self.
  const Answer list = call(http::verb::get, player(a) + "/devices", linked.body["token"]);
  ASSERT_EQ(list.status, 200);
  // Two and no more: the refused attempts as c3 must not have left a device behind.
  ASSERT_EQ(list.body["devices"].size(), 2u) << list.body;
  EXPECT_EQ(list.body["devices"][0]["device"], "a1");
  EXPECT_EQ(list.body["devices"][0]["self"], false);
  EXPECT_EQ(list.body["devices"][1]["device"], "b2");
  EXPECT_EQ(list.body["devices"][1]["name"], "Phone of b2");
  EXPECT_EQ(list.body["devices"][1]["self"], true);
}

// A removed device's token answers 401 on every route at once, the first
// token included once its device is removed; a token is one player's and
// one device's.
TEST_P(ProfileSync, ARemovedDevicesTokenAnswers401AtOnce) {
  const Login a = newPlayer("a1");
  const Login b = link(a, "b2");
  const Login other = newPlayer("ee");
  // Three refusals to keep apart: 403 for a working token of another player, 404 for a device this
  // player does not have, and 401 below for a token that no longer works.
  EXPECT_EQ(call(http::verb::get, player(a) + "/devices", other.token).status, 403);
  EXPECT_EQ(call(http::verb::delete_, player(a) + "/devices/ff", a.token).status, 404);

  EXPECT_EQ(call(http::verb::delete_, player(a) + "/devices/b2", a.token).status, 204);
  // Both logins are the same player, so these are a's paths too, sent with the removed token. The
  // last would delete the player if it were let through, and the request with a's token after the
  // loop would then fail.
  const struct {
    http::verb method;
    std::string path, body;
  } routes[] = {
      {http::verb::get, player(b) + "/devices", ""},
      {http::verb::get, player(b) + "/profile?since=0", ""},
      {http::verb::post, player(b) + "/profile",
       game::ProfileOpCodec::toJson({earn("b2", 1, "r", 5)})},
      {http::verb::post, player(b) + "/links", R"({"device":"b2"})"},
      {http::verb::put, player(b) + "/name", R"({"name":"Ann"})"},
      {http::verb::delete_, player(b), ""},
  };
  for (const auto& r : routes)
    EXPECT_EQ(call(r.method, r.path, b.token, r.body).status, 401) << r.path;
  EXPECT_EQ(call(http::verb::get, player(a) + "/devices", a.token).status, 200);

  // Linked again, the device gets a new token and numbers on.
  const Login again = link(a, "b2");
  // Number 1 is still b2's next, because the append tried with the removed token was refused
  // before anything was kept.
  EXPECT_EQ(append(again, {earn("b2", 1, "r1", 5)}).status, 200);
  // A device linked later may remove the first one; no device has a special standing.
  EXPECT_EQ(call(http::verb::delete_, player(a) + "/devices/a1", again.token).status, 204);
  EXPECT_EQ(call(http::verb::get, player(a) + "/devices", a.token).status, 401)
      << "the player's first token went with its device";
  const Answer list = call(http::verb::get, player(a) + "/devices", again.token);
  ASSERT_EQ(list.body["devices"].size(), 1u);
  EXPECT_EQ(list.body["devices"][0]["device"], "b2");
}

// Appends follow the log's rule, answered one per operation; a device sends
// only its own; a reader behind the compacted part starts from the snapshot
// and ends where the whole log ends.
TEST_P(ProfileSync, AppendsFollowTheLogsRuleAndAReaderEndsWhereTheWholeLogEnds) {
  const Login a = newPlayer("a1");
  const Login b = link(a, "b2");
  // The steps run in order on one log, each building on those before. Where a1's next number is 3,
  // sending 2 again unchanged is a repeat, 2 with other contents a conflict and 5 a gap, and none
  // of them moves the number on. A batch with another device's operation is refused whole, even if
  // its first operation is the sender's own.
  const struct {
    const Login& who;
    std::vector<ProfileOp> ops;
    int status;
    // One result for each operation sent, in the same order; empty where the whole batch is
    // refused.
    std::vector<std::string> results;
    // The number the sending device has to use next. It is not compared for refused batches, which
    // carry 0.
    std::uint64_t next;
  } steps[] = {
      {a, {earn("a1", 1, "r1", 50), earn("a1", 2, "r2", 30)}, 200, {"appended", "appended"}, 3},
      {a, {earn("a1", 2, "r2", 30)}, 200, {"repeat"}, 3},
      {a, {earn("a1", 2, "r9", 99)}, 200, {"conflict"}, 3},
      {a, {earn("a1", 5, "r5", 10)}, 200, {"gap"}, 3},
      {b,
       {earn("b2", 1, "r3", 7), earn("b2", 2, "r4", 8), earn("b2", 4, "r6", 1)},
       200,
       {"appended", "appended", "gap"},
       3},
      {b, {earn("a1", 3, "r7", 1)}, 403, {}, 0},
      {b, {earn("b2", 3, "r7", 1), earn("a1", 3, "r8", 1)}, 403, {}, 0},
      {a,
       {earn("a1", 3, "r1", 50), earn("a1", 4, "r10", 4), earn("a1", 5, "r11", 5)},
       200,
       {"appended", "appended", "appended"},
       6},
      // Compacted away by now: a repeat still counts once.
      {a, {earn("a1", 1, "other", 1)}, 200, {"repeat"}, 6},
  };
  // The test's own copy of the log: the operations answered "appended", in order. Its size must
  // match the server's end after each accepted batch.
  std::vector<ProfileOp> appended;
  for (const auto& s : steps) {
    const Answer r = append(s.who, s.ops);
    ASSERT_EQ(r.status, s.status) << s.ops.front().device << " " << s.ops.front().seq << r.body;
    if (s.status != 200) continue;
    std::vector<std::string> got;
    for (const auto& x : r.body["results"]) got.push_back(x);
    EXPECT_EQ(got, s.results) << s.ops.front().device << " " << s.ops.front().seq;
    EXPECT_EQ(r.body["next"], s.next);
    for (std::size_t i = 0; i < s.ops.size(); ++i)
      if (got[i] == "appended") appended.push_back(s.ops[i]);
    EXPECT_EQ(r.body["end"], appended.size());
  }
  // Folding the complete copy gives the state that a reader must reach from the snapshot and the
  // remaining operations.
  game::ProfileFold whole;
  whole.applyAll(appended);

  const Answer full = read(b, 0);
  ASSERT_EQ(full.status, 200);
  EXPECT_EQ(full.cache, "no-store");
  EXPECT_EQ(full.body["end"], appended.size());
  // Still 3 although b2 sent its number 3 in a refused batch, so nothing of that batch was kept.
  EXPECT_EQ(full.body["next"], 3) << "b2's own next number";
  // Seven operations were appended and 4 are kept, so the base is 3.
  const std::int64_t base = full.body["base"];
  EXPECT_EQ(base, static_cast<std::int64_t>(appended.size()) - limits_.profile.kept)
      << "past kept + slack the oldest went into the snapshot";
  ASSERT_TRUE(full.body["snapshot"].is_object()) << full.body;
  auto fold = game::ProfileFoldCodec::fromJson(full.body["snapshot"].dump());
  ASSERT_TRUE(fold);
  const auto ops = game::ProfileOpCodec::fromJson(full.body["ops"].dump());
  ASSERT_TRUE(ops);
  EXPECT_EQ(ops->size(), static_cast<std::size_t>(limits_.profile.kept));
  // The snapshot covers operations 1 to 3, and the four after it are applied on top, so none is
  // counted twice or left out.
  fold->applyAll(*ops);
  EXPECT_EQ(*fold, whole);
  // Comes to 104. The second earn for r1 was appended but pays nothing, as a run counts once. The
  // first one lies in the snapshot, so the snapshot has to remember which runs were paid.
  EXPECT_EQ(fold->profile().money, 50 + 30 + 7 + 8 + 4 + 5);

  // Reading from 4 leaves operations 5 to 7, one fewer than are kept.
  const Answer tail = read(a, base + 1);
  EXPECT_TRUE(tail.body["snapshot"].is_null()) << "a reader past the base needs only the ops";
  EXPECT_EQ(tail.body["ops"].size(), static_cast<std::size_t>(limits_.profile.kept - 1));
  EXPECT_EQ(tail.body["next"], 6);
  EXPECT_EQ(call(http::verb::post, player(a) + "/profile", a.token, "[{\"kind\":1}]").status, 400);
}

// Past a cap the batch is refused whole with 429 and Retry-After: the day's
// operations, a run's coins, codes made by a player, codes tried by an
// address.
TEST_P(ProfileSync, PastACapTheRequestIsRefusedWith429AndRetryAfter) {
  // Set before newPlayer, whose request builds the router.
  limits_.enabled = true;
  limits_.profile.opsPerDay = 3;
  // One use comes back each minute, far slower than the test sends, so in practice the burst is
  // all there is to spend.
  limits_.codesPerPlayer = {.burst = 2, .perSecond = 1.0 / 60};
  limits_.codesPerAddress = {.burst = 3, .perSecond = 1.0 / 60};
  limits_.redeemsPerAddress = {.burst = 2, .perSecond = 1.0 / 60};
  const Login a = newPlayer("a1");

  EXPECT_EQ(append(a, {earn("a1", 1, "r1", 5), earn("a1", 2, "r2", 5)}).status, 200);
  // Two are already counted and two more would make 4 of 3. The batch is refused as a whole,
  // although its first operation alone would fit.
  const Answer over = append(a, {earn("a1", 3, "r3", 5), earn("a1", 4, "r4", 5)});
  EXPECT_EQ(over.status, 429);
  EXPECT_GT(std::stoll(over.retryAfter), 0);
  EXPECT_NE(over.body.value("error", std::string()).find("3 operations a day"), std::string::npos);
  EXPECT_EQ(read(a, 0).body["end"], 2) << "nothing of a refused batch is kept";
  EXPECT_EQ(append(a, {earn("a1", 1, "r1", 5)}).body["results"][0], "repeat")
      << "a repeat costs nothing of the day's";
  // One coin over the cap is refused; exactly the cap is accepted below. That one is the day's
  // third operation, so the refused batches used up none of the allowance.
  const Answer coins = append(a, {earn("a1", 3, "r3", game::ProfileFold::kMaxCoinsPerEarn + 1)});
  EXPECT_EQ(coins.status, 429);
  EXPECT_FALSE(coins.retryAfter.empty());
  EXPECT_EQ(append(a, {earn("a1", 3, "r3", game::ProfileFold::kMaxCoinsPerEarn)}).status, 200);

  EXPECT_EQ(makeCode(a).status, 201);
  EXPECT_EQ(makeCode(a).status, 201);
  const Answer player = makeCode(a);
  EXPECT_EQ(player.status, 429) << "the player's codes";
  EXPECT_FALSE(player.retryAfter.empty());
  const Login b = newPlayer("b2");
  // Sent from an address of its own, so the code counts for b but not for 127.0.0.1.
  EXPECT_EQ(makeCode(b, "10.0.0.9").status, 201);
  // b has made only one code of its two, so the refusal comes from the address. a's three requests
  // used its burst of 3, the one refused for the player's cap included.
  EXPECT_EQ(makeCode(b).status, 429) << "the address's codes (it made 3)";

  // A code of the right form that was never made: the answer is 404, and the try counts all the
  // same.
  EXPECT_EQ(redeem("23456789", "c1", "10.0.0.7").status, 404);
  EXPECT_EQ(redeem("23456789", "c1", "10.0.0.7").status, 404);
  const Answer guess = redeem("23456789", "c1", "10.0.0.7");
  EXPECT_EQ(guess.status, 429) << "the address's codes tried";
  EXPECT_FALSE(guess.retryAfter.empty());
  // Recovery draws on the same allowance as redeeming, so trying codes on the other route gains
  // nothing.
  EXPECT_EQ(
      call(http::verb::post, "recover", "", R"({"code":"x","device":"c1"})", "10.0.0.7").status,
      429);
  EXPECT_EQ(redeem("23456789", "c1", "10.0.0.8").status, 404) << "another address's allowance";
}

// The recovery code brings the player back on a new device, once: the
// answer holds the next one.
TEST_P(ProfileSync, TheRecoveryCodeBringsThePlayerBackAndIsReplaced) {
  const Login a = newPlayer("a1");
  // Only the player's first makeCode shows this code, so it has to be taken from that answer.
  const std::string first = makeCode(a).body["recovery"];
  const auto recover = [&](const std::string& code) {
    return call(http::verb::post, "recover", "", json{{"code", code}, {"device", "d4"}}.dump());
  };
  // The 16 characters are sent as two groups in lower case. The space needs no escaping here,
  // since the code travels in the JSON body.
  std::string typed = first.substr(0, 8) + " " + first.substr(8);
  for (char& c : typed) c = static_cast<char>(std::tolower(c));
  const Answer back = recover(typed);
  ASSERT_EQ(back.status, 200) << back.body;
  EXPECT_EQ(back.body["player"], a.player);
  const std::string next = back.body["recovery"];
  EXPECT_NE(next, first);
  EXPECT_EQ(recover(first).status, 404) << "the old code stopped working";
  EXPECT_EQ(recover("23456789ABCDEFGH").status, 404);
  // Put together by hand, because the recovery answer carries the new token and no link was made.
  const Login d{a.player, back.body["token"], "d4"};
  EXPECT_EQ(append(d, {earn("d4", 1, "r1", 9)}).status, 200);
  // The replacement works in its turn, even for a device that is already linked.
  EXPECT_EQ(recover(next).status, 200);
}

// DELETE of the player leaves nothing of them: tokens, devices, codes, the
// log and its snapshot, the name, the runs and their replays; other
// players' rows stay.
TEST_P(ProfileSync, DeletingAPlayerRemovesEverythingTheServerHolds) {
  // The runs below are handed straight to the storage and not sent through the router, so the
  // board is opened here first.
  storage_->openBoard(kBoard, 7, 0);
  const Login a = newPlayer("a1");
  const Login b = link(a, "b2");
  makeCode(a);
  EXPECT_EQ(call(http::verb::put, player(a) + "/name", a.token, R"({"name":"Gone"})").status, 200);
  // Eight operations go past 4 + 2, so the player has a snapshot as well as a log to delete.
  for (std::uint64_t s = 1; s <= 8; ++s) append(a, {earn("a1", s, "r" + std::to_string(s), 3)});
  ASSERT_GT(read(a, 0).body["base"].get<std::int64_t>(), 0) << "a snapshot is kept";
  // The other player gets a device, a code, a log and a run too: the checks after the deletion
  // expect a row of theirs in each table listed there.
  const Login other = newPlayer("cc");
  makeCode(other);
  append(other, {earn("cc", 1, "x", 1)});
  std::int64_t verified = 0;
  for (const Login* who : {&a, &other}) {
    // Strings built from the token keep the two players' runs apart.
    const auto run =
        storage_->submit({kBoard, who->player, 10, "h" + who->token, "bytes" + who->token, 0, ""})
            .run;
    // Each run is claimed and finished before the next is submitted, so the job claimed is the one
    // just sent in. The verdict is then recorded under the same worker name, "w".
    auto job = storage_->claim("w", 7, 1, 6);
    ASSERT_TRUE(job);
    Verdict v;
    v.run = job->run;
    v.verified = true;
    v.score = 10;
    v.course = "c" + who->token;
    ASSERT_EQ(storage_->finish(v, "w", 1, nullptr), Finish::Recorded);
    if (who == &a) verified = run;
  }
  // Shows that the replay and both board entries exist, without which finding them gone later
  // would prove nothing.
  ASSERT_TRUE(storage_->verifiedReplay(verified));
  ASSERT_EQ(storage_->board(kBoard, 10, std::nullopt).entries.size(), 2u);

  // The board as this node's index holds it, before and after.
  const auto boardPlayers = [&] {
    std::vector<std::int64_t> out;
    const Answer board = call(http::verb::get, "boards/" + kBoard);
    // An answer without entries gives an empty list instead of throwing.
    for (const auto& e : board.body.value("entries", json::array()))
      out.push_back(e.value("player", std::int64_t{0}));
    return out;
  };
  // Both scored 10, and a, whose run came first, is expected first. This request also has the
  // router serve the board before the deletion, so the later one shows whether its index was
  // updated.
  ASSERT_EQ(boardPlayers(), (std::vector<std::int64_t>{a.player, other.player}));
  EXPECT_EQ(call(http::verb::delete_, player(a), other.token).status, 403);
  // Any linked device may delete the player, not only the first; another player's token gets 403.
  EXPECT_EQ(call(http::verb::delete_, player(a), b.token).status, 204);

  const struct {
    const char* table;
    const char* column;
  } tables[] = {{"players", "id"},      {"devices", "player"},     {"link_codes", "player"},
                {"profiles", "player"}, {"profile_ops", "player"}, {"runs", "player"},
                {"bests", "player"}};
  for (const auto& t : tables) {
    EXPECT_EQ(rows(t.table, t.column, a.player), 0) << t.table;
    EXPECT_GT(rows(t.table, t.column, other.player), 0) << t.table << " of another player";
  }
  // Looked up by the run's id, which is why the loop above kept a's.
  EXPECT_EQ(rows("run_inputs", "run", verified), 0);
  EXPECT_FALSE(storage_->run(verified));
  EXPECT_FALSE(storage_->verifiedReplay(verified));
  EXPECT_EQ(storage_->board(kBoard, 10, std::nullopt).entries.size(), 1u);
  EXPECT_EQ(boardPlayers(), std::vector<std::int64_t>{other.player}) << "gone from the index too";
  for (const Login* gone : {&a, &b})
    EXPECT_EQ(call(http::verb::get, player(a) + "/devices", gone->token).status, 401);
  // Taking the deleted player's name must succeed, so the name went with its owner.
  EXPECT_EQ(
      call(http::verb::put, player(other) + "/name", other.token, R"({"name":"Gone"})").status, 200)
      << "the name is free again";
}

// Two devices appending at the same moment, each on its own connection:
// every operation gets a place of its own, none is lost, and each device's
// stay in its order.
TEST_P(ProfileSync, DevicesAppendingAtOnceLoseNothing) {
  const Login a = newPlayer("a1");
  link(a, "b2");
  // Raised above the 120 operations sent, so none is compacted and the log can be read back whole.
  // The appends go through a store built after this change and not through the router, which
  // already exists.
  limits_.profile.kept = 1000;
  ProfileStore store(*storage_, limits_.profile);
  constexpr int kEach = 60;
  // Gives 0 when all were appended, otherwise the number of the first that was not, so the main
  // thread can do the checking.
  const auto send = [&](const std::string& device) {
    for (int i = 1; i <= kEach; ++i) {
      const auto r = store.append(
          a.player, device,
          {earn(device, static_cast<std::uint64_t>(i), device + "-" + std::to_string(i), 1)},
          1'800'000'000);
      if (r.results != std::vector{game::ProfileLog::Append::Appended}) return i;
    }
    return 0;
  };
  // launch::async gives each sender its own thread, and both are started before either result is
  // awaited, so the appends overlap.
  auto first = std::async(std::launch::async, send, "a1");
  auto second = std::async(std::launch::async, send, "b2");
  EXPECT_EQ(first.get(), 0);
  EXPECT_EQ(second.get(), 0);
  const Answer log = read(a, 0);
  EXPECT_EQ(log.body["end"], 2 * kEach);
  const auto ops = game::ProfileOpCodec::fromJson(log.body["ops"].dump());
  ASSERT_TRUE(ops);
  ASSERT_EQ(ops->size(), 2u * kEach);
  std::map<std::string, std::uint64_t> last;
  // A missing entry starts at 0, so each device's numbers must come as 1, 2, 3 and so on. A lost,
  // doubled or swapped operation breaks the count at once.
  for (const ProfileOp& op : *ops) EXPECT_EQ(op.seq, ++last[op.device]) << op.device;
  game::ProfileFold fold;
  fold.applyAll(*ops);
  // Each operation names a run of its own, such as a1-1, and pays one coin, so all 120 count.
  EXPECT_EQ(fold.profile().money, 2 * kEach);
}

INSTANTIATE_TEST_SUITE_P(Backends, ProfileSync,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) {
                           // The name becomes the end of each test's name, as in
                           // Backends/ProfileSync.DevicesAppendingAtOnceLoseNothing/Sqlite.
                           // GoogleTest needs these to be unique, so a third backend would need
                           // its own name here.
                           return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
