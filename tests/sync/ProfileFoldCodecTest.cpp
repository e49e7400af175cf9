/*
 * Checks that a profile fold survives being written as JSON and read back, and that a damaged
 * snapshot is refused. Both tests share the log from mixedLog(): the first cuts it at every
 * position, sends the head through the codec and folds the tail on top; the second takes the fold
 * of the whole log as a good snapshot and spoils one field at a time. The expected error texts are
 * pieces of the codec's own messages, so a change of wording there has to be made here too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sync/ProfileFold.hpp"
#include "sync/ProfileFoldCodec.hpp"
#include "sync/ShopTable.hpp"

namespace {

using game::ProfileFold;
using game::ProfileFoldCodec;
using game::ProfileOp;
using game::ShopItem;
using Kind = ProfileOp::Kind;

ProfileOp op(const char* device, std::uint64_t seq, Kind kind) {
  ProfileOp o;
  o.device = device;
  o.seq = seq;
  o.kind = kind;
  // Later numbers carry later clocks: number 5 gets 1,800,000,005.
  o.clock = 1'800'000'000 + static_cast<std::int64_t>(seq);
  return o;
}

// A log with every kind, repeats, undone purchases and imports from two
// devices, so every part of the fold's state is reached.
std::vector<ProfileOp> mixedLog() {
  std::vector<ProfileOp> log;
  // Takes the operation by value, so add(log[1]) below copies the element before push_back can
  // move the vector's storage.
  auto add = [&](ProfileOp o) { log.push_back(std::move(o)); };
  auto earn = [&](const char* d, std::uint64_t s, const char* run, std::int64_t coins) {
    ProfileOp o = op(d, s, Kind::Earn);
    o.run = run;
    o.amount = coins;
    add(o);
  };
  auto buy = [&](const char* d, std::uint64_t s, ShopItem item, std::int32_t level) {
    ProfileOp o = op(d, s, Kind::Purchase);
    o.item = item;
    o.level = level;
    // The amount comes from the shop's table, so these purchases agree with it on price.
    o.amount = game::ShopTable::price(item, level);
    add(o);
  };
  ProfileOp imp = op("b", 1, Kind::Import);
  imp.levels = {3, 1, 7, 0, 0};
  imp.amount = 12;
  imp.best = 640;
  add(imp);
  earn("a", 1, "run-1", 90);
  buy("a", 2, ShopItem::FireSpeed, 4);  // wrong level: undone
  buy("a", 3, ShopItem::LeftShooter, 1);
  buy("b", 2, ShopItem::LeftShooter, 1);  // held already: undone with its price
  earn("b", 3, "run-1", 90);              // the same run again: undone
  ProfileOp ball = op("a", 4, Kind::Ball);
  ball.key = "pinkDiamond";
  add(ball);
  ProfileOp theme = op("b", 4, Kind::Theme);
  theme.key = "wood";
  add(theme);
  ProfileOp mute = op("a", 5, Kind::Sound);
  mute.muted = true;
  add(mute);
  // log[1] is a's first operation, the run-1 earn, as long as the import stays at index 0. With a
  // cut from 2 to 9 the original lies in the snapshot and the repeat in the tail, so the snapshot
  // has to carry which numbers were counted.
  add(log[1]);  // sent twice: a repeat
  ProfileOp best = op("b", 5, Kind::Best);
  best.amount = 2000;
  add(best);
  earn("c", 1, "run-2", 500);
  buy("c", 2, ShopItem::FirePower, 2);
  buy("a", 6, ShopItem::NumberBalls, 8);
  return log;
}

// A reader that starts from a snapshot and folds what came after it ends
// where one that folds the whole log ends, at every point the log could have
// been cut.
TEST(ProfileFoldCodec, SnapshotAndTailFoldAsTheWholeLog) {
  const std::vector<ProfileOp> log = mixedLog();
  ProfileFold whole;
  whole.applyAll(log);
  // Without an undone entry the codec's handling of that list would go untested.
  ASSERT_FALSE(whole.undone().empty());
  // Both ends are included: cut 0 writes an empty fold, and cut 14, the full length, leaves an
  // empty tail.
  for (std::size_t cut = 0; cut <= log.size(); ++cut) {
    ProfileFold head;
    head.applyAll({log.begin(), log.begin() + static_cast<std::ptrdiff_t>(cut)});
    const std::string json = ProfileFoldCodec::toJson(head);
    std::string error;
    auto read = ProfileFoldCodec::fromJson(json, &error);
    // A failed read has to end the test here, since the lines below dereference the result.
    ASSERT_TRUE(read) << "cut " << cut << ": " << error << "\n" << json;
    EXPECT_EQ(*read, head) << "cut " << cut;
    read->applyAll({log.begin() + static_cast<std::ptrdiff_t>(cut), log.end()});
    EXPECT_EQ(*read, whole) << "cut " << cut;
    EXPECT_EQ(read->profile(), whole.profile()) << "cut " << cut;
  }
}

// A snapshot comes from outside: one bad field refuses it whole.
TEST(ProfileFoldCodec, RefusesASnapshotWithOneBadField) {
  ProfileFold fold;
  fold.applyAll(mixedLog());
  const nlohmann::json good = nlohmann::json::parse(ProfileFoldCodec::toJson(fold));
  // Nested braces become JSON by nlohmann's rules: {{"a", 0}} is the object {"a":0} while {1, 2}
  // is an array, which is why the two "devices" rows expect different errors.
  const struct {
    const char* key;
    nlohmann::json value;  // null: the field is left out
    const char* error;
  } bad[] = {
      {"levels", nullptr, "no \"levels\""},
      {"levels", {1, 1, 6, 0}, "\"levels\" is not five"},
      {"levels", {19, 1, 6, 0, 0}, "\"levels\" is out of range"},
      {"levels", {1, 1, 5, 0, 0}, "\"levels\" is out of range"},
      {"earned", 1, "\"earned\" is out of range"},  // below what was spent
      {"earned", 3'000'000'000ll, "\"earned\" is out of range"},
      {"spent", -1, "\"spent\" is out of range"},
      {"spent", 18446744073709551615ull, "\"spent\" is out of range"},
      {"ball", "goldBall", "\"ball\" is not a ball skin"},
      {"theme", 3, "\"theme\" is not a text"},
      {"muted", 1, "\"muted\" is not true or false"},
      {"best", -4, "\"best\" is out of range"},
      {"devices", {{"a", 0}}, "\"devices\" is out of range"},
      {"devices", {1, 2}, "\"devices\" is not an object"},
      {"runs", {"r", "r"}, "\"runs\" repeats a text"},
      {"runs", {std::string(65, 'r')}, "\"runs\" is not a text"},
      {"imported", "b", "\"imported\" is not an array"},
      {"undone",
       {{{"device", "a"}, {"seq", 2}, {"refund", 0}, {"reason", "luck"}}},
       "\"undone.reason\" is unknown"},
      {"undone",
       {{{"device", "a"}, {"seq", 2}, {"refund", -1}, {"reason", "held"}}},
       "\"undone.refund\" is out of range"},
  };
  for (const auto& b : bad) {
    // A fresh copy for each row, so the damage of one never hides that of the next.
    nlohmann::json j = good;
    if (b.value.is_null())
      j.erase(b.key);
    else
      j[b.key] = b.value;
    std::string error;
    EXPECT_FALSE(ProfileFoldCodec::fromJson(j.dump(), &error)) << j.dump();
    EXPECT_NE(error.find(b.error), std::string::npos) << b.key << " -> " << error;
  }
  std::string error;
  EXPECT_FALSE(ProfileFoldCodec::fromJson("[1]", &error));
  EXPECT_EQ(error, "not a JSON object");
  EXPECT_FALSE(ProfileFoldCodec::fromJson("{\"levels\":", &error));
  // The untouched snapshot has to pass, or the refusals above would prove nothing about the
  // changed field. This call also leaves out the error pointer.
  EXPECT_TRUE(ProfileFoldCodec::fromJson(good.dump()));
}

}  // namespace
