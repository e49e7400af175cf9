/*
 * Plays short scripts of what several devices send through a ProfileLog and compares the profile,
 * coins and undone operations that result with the values in a table. The helpers build
 * operations, cases() holds the scripts with their expected ends, and play() feeds one script to a
 * log while checking each answer. Two tests run the whole table, one folding each log from its
 * start and one through compaction and repeated reading, so a new case is covered by both. The
 * last test checks that a device's numbering outlives compaction.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sync/ProfileFold.hpp"
#include "sync/ProfileLog.hpp"
#include "sync/ShopTable.hpp"

namespace {

using game::ProfileFold;
using game::ProfileLog;
using game::ProfileOp;
using game::ShopItem;
using game::ShopTable;
using game::SyncedProfile;
using Append = ProfileLog::Append;
using Kind = ProfileOp::Kind;

ProfileOp op(const char* device, std::uint64_t seq, Kind kind) {
  ProfileOp o;
  o.device = device;
  o.seq = seq;
  o.kind = kind;
  // The same for every operation, unless choose(), sound() or best() puts its own clock in
  // afterwards.
  o.clock = 1'800'000'000;
  return o;
}
ProfileOp earn(const char* d, std::uint64_t s, const char* run, std::int64_t coins) {
  ProfileOp o = op(d, s, Kind::Earn);
  o.run = run;
  o.amount = coins;
  return o;
}
ProfileOp buy(const char* d, std::uint64_t s, ShopItem item, std::int32_t level,
              std::int64_t paid = -1) {
  ProfileOp o = op(d, s, Kind::Purchase);
  o.item = item;
  o.level = level;
  // A negative paid stands for the shop's price, so FireSpeed level 2 pays 20. Any other value,
  // zero included, is sent as given; one case sends 5 for that level to have it undone for its
  // price.
  o.amount = paid < 0 ? ShopTable::price(item, level) : paid;
  return o;
}
ProfileOp choose(const char* d, std::uint64_t s, Kind kind, const char* key, std::int64_t clock) {
  ProfileOp o = op(d, s, kind);
  o.key = key;
  o.clock = clock;
  return o;
}
ProfileOp sound(const char* d, std::uint64_t s, bool muted, std::int64_t clock) {
  ProfileOp o = op(d, s, Kind::Sound);
  o.muted = muted;
  o.clock = clock;
  return o;
}
ProfileOp best(const char* d, std::uint64_t s, std::int64_t score, std::int64_t clock) {
  ProfileOp o = op(d, s, Kind::Best);
  o.amount = score;
  o.clock = clock;
  return o;
}
ProfileOp import(const char* d, std::uint64_t s, std::array<std::int32_t, 5> levels,
                 std::int64_t coins, std::int64_t score) {
  ProfileOp o = op(d, s, Kind::Import);
  o.levels = levels;
  // The coins take o.amount here, so the score goes in o.best; a Best operation carries its score
  // in o.amount instead.
  o.amount = coins;
  o.best = score;
  return o;
}

// What reaches the server, in its order: an operation, the answer it gets;
// or a device removed (op.device, with `remove`).
struct Step {
  ProfileOp op;
  // What append() has to answer for this step. Steps that are repeated or refused name their
  // answer in the table.
  Append answer = Append::Appended;
  bool remove = false;
};
// Only the device name counts: play() removes the device and never appends this operation, so its
// number 0, its kind and the answer are not looked at.
Step removeDevice(const char* d) { return {op(d, 0, Kind::Earn), Append::Removed, true}; }

// costs holds the price of the next level of each item, in the order of levels, so it has to
// change along with them: FireSpeed at 2 goes with 30, at 3 with 40.
SyncedProfile profile(std::array<std::int32_t, 5> levels, std::array<std::int32_t, 5> costs,
                      const char* ball, const char* theme, bool muted, std::int32_t high,
                      std::int32_t money) {
  return {levels, costs, ball, theme, muted, high, money};
}
// The third item, NumberBalls, starts at 6, so its first purchase is level 7, for 10 coins.
constexpr std::array<std::int32_t, 5> kDefaultLevels = {1, 1, 6, 0, 0};
constexpr std::array<std::int32_t, 5> kDefaultCosts = {20, 25, 10, 20, 20};

struct Case {
  const char* name;
  std::vector<Step> steps;
  SyncedProfile want;
  // Device, number, refund and reason, in the order the log undoes them. The refund is what the
  // operation said it paid, not the shop's price: the purchase sent with 5 gives back 5.
  std::vector<ProfileFold::Undone> undone;
};

const ShopItem FS = ShopItem::FireSpeed, FP = ShopItem::FirePower, NB = ShopItem::NumberBalls,
               LS = ShopItem::LeftShooter;
const std::int64_t T = 1'800'000'000;

// The expected money can be followed by hand. In the restored device's case, 30 + 40 earned less
// 20 for FireSpeed 2 and 25 for FirePower 2 leaves 25; the second r2 earn adds nothing. In the
// case of two imports, each item ends at the higher level, {3, 1, 7, 0, 0}, and the coins are 40 +
// 5 plus 20 for the FireSpeed level 2 that both had paid for, so 65. When a step is added, its
// device's number has to follow on from the last one appended, or append() answers something else.
std::vector<Case> cases() {
  return {
      {"same purchase on two offline devices: one pays, the other's price comes back",
       {{earn("A", 1, "r1", 100)}, {buy("A", 2, FS, 2)}, {buy("B", 1, FS, 2)}},
       profile({2, 1, 6, 0, 0}, {30, 25, 10, 20, 20}, "greyBall", "colorful", false, 0, 80),
       {{"B", 1, 20, "held"}}},
      {"coins spent on one device that another earned: the later spender is undone",
       {{earn("A", 1, "r1", 50)},
        {buy("A", 2, FS, 2)},
        {buy("A", 3, FS, 3)},
        {buy("B", 1, NB, 7)},
        {earn("B", 2, "r2", 15)},
        {buy("B", 3, NB, 7)}},
       profile({3, 1, 7, 0, 0}, {40, 25, 20, 20, 20}, "greyBall", "colorful", false, 0, 5),
       {{"B", 1, 10, "coins"}}},
      {"a device restored from an old copy of its folder: repeats count once, a taken number "
       "is refused and the next one used",
       {{earn("A", 1, "r1", 30)},
        {earn("A", 2, "r2", 40)},
        {buy("A", 3, FS, 2)},
        // the old copy sends what it still held, then numbers from 3 again
        {earn("A", 2, "r2", 40), Append::Repeat},
        {buy("A", 3, FP, 2), Append::Conflict},
        {buy("A", 4, FP, 2)},
        {earn("A", 5, "r2", 40)},
        {buy("A", 6, FS, 2)}},
       profile({2, 2, 6, 0, 0}, {30, 25, 10, 20, 20}, "greyBall", "colorful", false, 0, 25),
       {{"A", 5, 0, "run"}, {"A", 6, 20, "held"}}},
      {"a device removed while offline: what it sent before counts, nothing after",
       {{earn("A", 1, "r1", 100)},
        {buy("B", 1, FS, 2)},
        removeDevice("B"),
        {buy("B", 2, FS, 3), Append::Removed},
        {earn("B", 3, "r9", 500), Append::Removed},
        {buy("A", 2, NB, 7)}},
       profile({2, 1, 7, 0, 0}, {30, 25, 20, 20, 20}, "greyBall", "colorful", false, 0, 70),
       {}},
      {"operations sent twice, and a run's coins under a second number, count once",
       {{earn("A", 1, "r1", 60)},
        {earn("A", 1, "r1", 60), Append::Repeat},
        {buy("A", 2, FS, 2)},
        {buy("A", 2, FS, 2), Append::Repeat},
        {earn("A", 3, "r1", 60)},
        {buy("A", 5, FS, 3), Append::Gap}},
       profile({2, 1, 6, 0, 0}, {30, 25, 10, 20, 20}, "greyBall", "colorful", false, 0, 40),
       {{"A", 3, 0, "run"}}},
      {"clocks that disagree: the server's order decides, never a clock",
       {{choose("A", 1, Kind::Ball, "redBall", T + 3600)},
        {choose("B", 1, Kind::Ball, "blueDiamond", T - 3600)},
        {choose("B", 2, Kind::Theme, "red", T - 3000)},
        {choose("A", 2, Kind::Theme, "wood", T - 86400)},
        {sound("A", 3, true, T + 9000)},
        {sound("B", 3, false, T - 9000)},
        {best("B", 4, 300, T + 99999)},
        {best("A", 4, 500, T - 99999)}},
       profile(kDefaultLevels, kDefaultCosts, "blueDiamond", "wood", false, 500, 0),
       {}},
      {"two devices with progress from before they were linked: levels both held are paid once",
       {{import("A", 1, {3, 1, 6, 0, 0}, 40, 900)},
        {import("B", 1, {2, 1, 7, 0, 0}, 5, 100)},
        {import("B", 2, {18, 1, 6, 0, 0}, 99999, 0)}},
       profile({3, 1, 7, 0, 0}, {40, 25, 20, 20, 20}, "greyBall", "colorful", false, 900, 65),
       {{"B", 2, 0, "import"}}},
      {"what the shop would not sell is undone with its price, and coins never go below zero",
       {{earn("A", 1, "r1", 45)},
        {buy("A", 2, FS, 2, 5)},
        {buy("A", 3, FS, 3)},
        {buy("A", 4, LS, 1)},
        {buy("A", 5, LS, 2)},
        {buy("A", 6, FP, 2)},
        {earn("A", 7, "r2", ProfileFold::kMaxCoinsPerEarn + 1)},
        {earn("A", 8, "r3", -5)},
        {choose("A", 9, Kind::Ball, "goldBall", T)},
        {choose("A", 10, Kind::Theme, "neon", T)}},
       profile({1, 1, 6, 2, 0}, {20, 25, 10, 30, 20}, "greyBall", "colorful", false, 0, 0),
       {{"A", 2, 5, "price"},
        {"A", 3, 30, "level"},
        {"A", 6, 25, "coins"},
        {"A", 7, 0, "amount"},
        {"A", 8, 0, "amount"},
        {"A", 9, 0, "key"},
        {"A", 10, 0, "key"}}},
  };
}

void play(ProfileLog& log, const Case& c) {
  for (const Step& s : c.steps) {
    if (s.remove) {
      log.removeDevice(s.op.device);
      continue;
    }
    // Refused steps are sent too, and their answer is checked; the expected profile then shows
    // that they changed nothing.
    EXPECT_EQ(log.append(s.op), s.answer) << c.name << ": " << s.op.device << " " << s.op.seq;
  }
}

TEST(ProfileMerge, EachCaseEndsInItsExactProfile) {
  for (const Case& c : cases()) {
    ProfileLog log;
    play(log, c);
    EXPECT_EQ(log.profile(), c.want) << c.name;
    ProfileFold fold;
    // Folds the log again from its start, because the list of undone operations is read from a
    // fold.
    fold.applyAll(log.since(0));
    EXPECT_EQ(fold.undone(), c.undone) << c.name;
    // No coin lost or made: what is held is what was earned less what was paid.
    EXPECT_EQ(fold.balance(), c.want.money) << c.name;
    EXPECT_GE(fold.balance(), 0) << c.name;
  }
}

// Every device that reads the log, whole or from a snapshot, whether it
// folded part of it before or reads it again, holds the same profile.
TEST(ProfileMerge, ASnapshotAndWhatCameAfterGiveTheWholeLog) {
  for (const Case& c : cases()) {
    ProfileLog whole;
    play(whole, c);
    // keep is used for two things: how many operations the compacted log still holds beside its
    // snapshot, and how many the device below has read before it reads everything again. At 0 the
    // device starts with nothing; at whole.end() it reads the full log twice.
    for (std::size_t keep = 0; keep <= whole.end(); ++keep) {
      ProfileLog log;
      play(log, c);
      log.compact(keep);
      EXPECT_EQ(log.profile(), c.want) << c.name << ", keeping " << keep;
      // Compaction must not move the end, since positions in the log are what since() is asked
      // with.
      EXPECT_EQ(log.end(), whole.end());
      // A device that had read the first `keep` folds the rest on top.
      ProfileFold device;
      const auto all = whole.since(0);
      device.applyAll({all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep)});
      device.applyAll(whole.since(0));  // reads it all again: repeats change nothing
      EXPECT_EQ(device.profile(), c.want) << c.name << ", read " << keep;
      EXPECT_EQ(device.undone(), c.undone) << c.name << ", read " << keep;
      // A copy of the snapshot, so folding the tail onto it leaves the log as it was. The tail has
      // to start at base(), where the snapshot stops.
      ProfileFold reader = log.snapshot();
      reader.applyAll(log.since(log.base()));
      EXPECT_EQ(reader.profile(), c.want) << c.name << ", keeping " << keep;
    }
  }
}

TEST(ProfileMerge, ARestoredDeviceLearnsWhereToNumberOn) {
  ProfileLog log;
  EXPECT_EQ(log.next("A"), 1u);
  log.append(earn("A", 1, "r1", 1));
  log.append(earn("A", 2, "r2", 1));
  EXPECT_EQ(log.next("A"), 3u);
  // Keeps no operations at all, only the snapshot.
  log.compact(0);
  // Compacted away, a taken number can no longer be compared: a repeat.
  EXPECT_EQ(log.append(earn("A", 1, "other", 9)), Append::Repeat);
  // Number 3 is still the next one after compaction, so the snapshot keeps how far each device has
  // counted.
  EXPECT_EQ(log.append(earn("A", 3, "r3", 1)), Append::Appended);
  // One coin each from r1, r2 and r3; the 9 sent under the taken number 1 is not counted.
  EXPECT_EQ(log.profile().money, 3);
}

}  // namespace
