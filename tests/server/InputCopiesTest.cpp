/*
 * Drives the storage classes directly, without a server or a verifier, to check how runs with
 * similar inputs are told apart. Synthetic signatures stand for players' inputs: one seed gives
 * one path, and a shifted stretch of it makes a nudged copy. A test first submits its runs, which
 * fixes their order, and then hands in hand-made verdicts in an order of its choosing. Results are
 * read back from the storage and, in one test, from a rank index kept beside it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "daily/InputSignature.hpp"
#include "server/BoardIndexes.hpp"
#include "server/PostgresStorage.hpp"
#include "server/SqliteStorage.hpp"
#include "support/PostgresCluster.hpp"
#include "support/ServerHarness.hpp"

namespace {

using game::InputSignature;
using server::Finish;

enum class Backend { Sqlite, Postgres };

// A player's input over `seconds` of game time: a finger that sweeps and
// jumps along a path of its own (seeded), 60 frames a second. Pointers in
// [from, to) seconds are moved by `shift` pixels (a nudge).
std::string signature(std::uint64_t seed, double seconds = 120.0, double from = 0.0,
                      double to = 0.0, float shift = 0.0f) {
  InputSignature::Builder b;
  // The added 1 gives seed 0 a nonzero state; this xorshift generator would never leave zero.
  std::uint64_t z = seed * 0x9e3779b97f4a7c15ull + 1;
  auto next = [&z] {
    z ^= z >> 12;
    z ^= z << 25;
    z ^= z >> 27;
    // The shift leaves the top 24 bits, and dividing by 2^24 gives a float from 0 up to but not
    // including 1.
    return static_cast<float>((z * 0x2545f4914f6cdd1dull) >> 40) / 16777216.0f;
  };
  platform::Vec2 at{270.0f, 500.0f}, target{270.0f, 500.0f};
  for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
    // A new target every 90 frames, or 1.5 seconds, with x from 40 to 500 and y from 300 to 800.
    if (frame % 90 == 0) target = {40.0f + 460.0f * next(), 300.0f + 500.0f * next()};
    // Each frame covers 5 % of the distance left, so after 90 frames about 1 % of it remains
    // (0.95^90).
    at = at + (target - at) * 0.05f;
    InputSignature::Frame f;
    f.clock = (frame + 1) / 60.0;
    f.pointer = at;
    // Only the reported pointer moves, not the path itself, so frames outside the window match the
    // unshifted signature. From 30 to 40 seconds that is 600 of 7200 frames; the default window is
    // empty.
    if (f.clock >= from && f.clock < to) f.pointer.x += shift;
    b.add(f);
  }
  return b.finish();
}

// Copies are judged by their inputs, in the order runs were acknowledged,
// the same on both back ends.
class InputCopiesStorage : public ::testing::TestWithParam<Backend> {
 protected:
  static void TearDownTestSuite() {
    delete cluster_;
    cluster_ = nullptr;
  }
  void SetUp() override {
    if (GetParam() == Backend::Postgres) {
      if (!cluster_) cluster_ = new testing_support::PostgresCluster;
      storage = std::make_unique<server::PostgresStorage>(cluster_->url(), 1);
    } else {
      storage = std::make_unique<server::SqliteStorage>(dir.path() / "boards.db", 1);
    }
    storage->openBoard(kBoard, 3, 100);
  }
  void TearDown() override {
    // Released before the schema is dropped, so this storage is no longer using the tables.
    storage.reset();
    if (cluster_) cluster_->query("DROP SCHEMA public CASCADE; CREATE SCHEMA public;");
  }
  // A submitted run of a new player, claimed by "w".
  std::int64_t submitted() {
    // The counter makes each call a new player with a replay hash of its own, so no submission
    // repeats an earlier one.
    const std::int64_t player = storage->createPlayer("token-" + std::to_string(++players_), 100);
    const std::int64_t run = storage
                                 ->submit({kBoard, player, 1, "hash-" + std::to_string(players_),
                                           "replay", 100, "127.0.0.1"})
                                 .run;
    return run;
  }
  Finish finish(std::int64_t run, std::int64_t score, const std::string& inputs,
                std::int64_t* copyOf = nullptr, std::vector<std::int64_t>* demoted = nullptr) {
    // Claims whatever is still queued, so that the run is held by "w" whichever one the test
    // finishes first. Later calls find the queue empty and go straight on.
    while (storage->claim("w", 3, 200, 60)) {
    }
    server::Verdict v;
    v.run = run;
    v.verified = true;
    v.score = score;
    // Each run gets a different course, which leaves the input signature as what two runs can have
    // in common.
    v.course = "course-" + std::to_string(run);
    v.inputs = inputs;
    return storage->finish(v, "w", 300, copyOf, demoted);
  }
  static constexpr const char* kBoard = "daily-2026-12-25";
  static testing_support::PostgresCluster* cluster_;
  testing_support::ServerTempDir dir;
  std::unique_ptr<server::Storage> storage;
  int players_ = 0;
};
testing_support::PostgresCluster* InputCopiesStorage::cluster_ = nullptr;

TEST_P(InputCopiesStorage, ACopyIsNamedWithItsShareAndAnOwnRunIsNot) {
  // Declarators are initialised left to right, so the published run is acknowledged before its
  // copy.
  const std::int64_t published = submitted(), copy = submitted(), own = submitted();
  ASSERT_EQ(finish(published, 5000, signature(1)), Finish::Recorded);
  std::int64_t of = 0;
  EXPECT_EQ(finish(copy, 5100, signature(1, 120.0, 30.0, 40.0, 3.0f), &of), Finish::Copy);
  EXPECT_EQ(of, published);
  const auto info = storage->run(copy);
  ASSERT_TRUE(info && info->reason);
  EXPECT_EQ(info->status, "rejected");
  // Searching backwards from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(info->reason->rfind("copy of run " + std::to_string(published) + ": ", 0), 0u)
      << *info->reason;
  EXPECT_NE(info->reason->find(" % of its inputs"), std::string::npos) << *info->reason;
  EXPECT_EQ(finish(own, 4000, signature(2)), Finish::Recorded);
  // The published run and the own run count; the rejected copy does not.
  EXPECT_EQ(storage->board(kBoard, 10, std::nullopt).count, 2);
}

// The run acknowledged first is the original, whichever verdict came first:
// a later copy verified before it loses its place (and its player's best),
// in the database and in a node's rank index.
TEST_P(InputCopiesStorage, CopiesAreJudgedInTheOrderRunsWereAcknowledged) {
  const std::int64_t first = submitted(), second = submitted();
  // Built while the board has no verified run, so what it holds later comes through decided().
  server::BoardIndexes indexes(*storage);
  // Nothing is verified yet to compare with, so the nudged run is recorded and holds the board for
  // now.
  ASSERT_EQ(finish(second, 6000, signature(7, 120.0, 10.0, 20.0, 2.0f)), Finish::Recorded);
  indexes.decided(second);
  ASSERT_EQ(storage->board(kBoard, 10, std::nullopt).count, 1);
  ASSERT_EQ(indexes.count(kBoard), 1);
  std::vector<std::int64_t> demoted;
  // The earlier run displaces the later one despite its lower score, 5000 against 6000: the order
  // of acknowledgement decides which is the original.
  ASSERT_EQ(finish(first, 5000, signature(7), nullptr, &demoted), Finish::Recorded);
  EXPECT_EQ(demoted, std::vector<std::int64_t>{second});
  indexes.decided(first);
  // The index has to hear of demoted runs too, since it was told of the second run when that was
  // still verified.
  for (std::int64_t run : demoted) indexes.decided(run);
  const server::BoardView held = indexes.view(kBoard, 10);
  ASSERT_EQ(held.count, 1);
  EXPECT_EQ(held.entries.at(0).run, first);
  const auto later = storage->run(second);
  ASSERT_TRUE(later && later->reason);
  EXPECT_EQ(later->status, "rejected");
  EXPECT_EQ(later->reason->rfind("copy of run " + std::to_string(first) + ": ", 0), 0u)
      << *later->reason;
  const server::BoardView view = storage->board(kBoard, 10, std::nullopt);
  ASSERT_EQ(view.count, 1);
  EXPECT_EQ(view.entries.at(0).run, first);
  // A demoted run's replay is no longer handed out as a verified one.
  EXPECT_FALSE(storage->verifiedReplay(second));
}

INSTANTIATE_TEST_SUITE_P(Storage, InputCopiesStorage,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) {
                           return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
