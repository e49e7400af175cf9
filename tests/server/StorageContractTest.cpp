// The storage contract: what every back end must do, checked in process
// against a real SQLite file and a real PostgreSQL cluster. Times are given
// to the calls, so leases run out without waiting.
#include <gtest/gtest.h>

#include <climits>
#include <future>
#include <latch>
#include <memory>
#include <set>

#include "server/PostgresStorage.hpp"
#include "server/SqliteStorage.hpp"
#include "support/PostgresCluster.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace server;

enum class Backend { Sqlite, Postgres };

constexpr int kRules = 7;
constexpr int kLease = 6;
const std::string kBoard = "daily-2026-03-01";

class StorageContract : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Postgres) {
      cluster_ = std::make_unique<testing_support::PostgresCluster>();
      storage_ = std::make_unique<PostgresStorage>(cluster_->url(), 2);
    } else {
      storage_ = std::make_unique<SqliteStorage>(dir_.path() / "contract.db", 2);
    }
    storage_->openBoard(kBoard, kRules, 0);
  }

  Storage& db() { return *storage_; }

  std::int64_t player() { return db().createPlayer("hash-" + std::to_string(++players_), 0); }
  // A run of its own bytes; claimed is the score.
  std::int64_t submit(std::int64_t who, std::int64_t claimed, std::int64_t now = 0) {
    const std::string bytes = "replay-" + std::to_string(++runs_);
    return db().submit({kBoard, who, claimed, "h" + bytes, bytes, now, ""}).run;
  }
  std::optional<Job> claim(const std::string& worker, std::int64_t now,
                           int maxFaults = Storage::kHeldAfterFaults) {
    return db().claim(worker, kRules, now, kLease, maxFaults);
  }
  Finish verify(const Job& job, const std::string& worker, std::int64_t score,
                const std::string& course, std::int64_t* copyOf = nullptr) {
    Verdict v;
    v.run = job.run;
    v.verified = true;
    v.score = score;
    v.course = course;
    return db().finish(v, worker, 1, copyOf);
  }
  // Claims and verifies the oldest queued run at the score it claimed.
  std::int64_t verifyNext(const std::string& course) {
    auto job = claim("w", 1000);
    EXPECT_TRUE(job);
    EXPECT_EQ(verify(*job, "w", job->claimed, course), Finish::Recorded);
    return job->run;
  }

  testing_support::ServerTempDir dir_;
  std::unique_ptr<testing_support::PostgresCluster> cluster_;
  std::unique_ptr<Storage> storage_;
  int players_ = 0;
  int runs_ = 0;
};

// A lease that runs out is claimed again by another worker, and that counts
// as the server's fault ("lease-lost"); the first holder, paused past its
// lease, can neither renew nor record its verdict afterwards, and the run
// keeps the second holder's.
TEST_P(StorageContract, AnExpiredLeaseIsClaimedAgainAndTheStaleHoldersVerdictIsIgnored) {
  const auto run = submit(player(), 500);
  const auto first = claim("slow", 100);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->run, run);
  EXPECT_EQ(first->faults, 0);
  EXPECT_FALSE(claim("quick", 100 + kLease)) << "the lease is alive to its last second";
  EXPECT_TRUE(db().renew(run, "slow", 100 + kLease + 2));
  EXPECT_FALSE(claim("quick", 100 + kLease + 2));
  const auto second = claim("quick", 100 + kLease + 3);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->run, run);
  EXPECT_EQ(second->faults, 1);
  EXPECT_EQ(db().run(run)->failure, "lease-lost");

  EXPECT_FALSE(db().renew(run, "slow", 200));
  EXPECT_EQ(verify(*second, "quick", 500, "c1"), Finish::Recorded);
  Verdict stale;
  stale.run = run;
  stale.reason = "a stale holder's verdict";
  EXPECT_EQ(db().finish(stale, "slow", 2, nullptr), Finish::Lost);
  const auto info = db().run(run);
  EXPECT_EQ(info->status, "verified");
  EXPECT_EQ(info->score, 500);
  EXPECT_FALSE(info->reason);
  EXPECT_FALSE(claim("any", 10'000)) << "a decided run is never claimed again";
}

// What counts against a run: a claim handed back by a node stopping or
// cleared by a restart counts for nothing; a fault of the server's counts
// toward holding it and keeps it out of the queue until its retry time; a
// crash after a passed check counts crashes only.
TEST_P(StorageContract, OnlyTheServersFaultsAndCrashesCountAgainstARun) {
  const auto run = submit(player(), 10);
  auto job = claim("w", 10);
  ASSERT_TRUE(job);
  db().release(run, "w");
  job = claim("w", 10);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->faults, 0);
  if (GetParam() == Backend::Sqlite) {
    db().releaseAll();  // the restart of the one process
    job = claim("w", 10);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->faults, 0);
    EXPECT_EQ(job->crashes, 0);
  }
  EXPECT_FALSE(db().handBack(run, "other", {Setback::Kind::Fault, "verifier-missing", 20}))
      << "only the holder hands a run back";
  const auto counts = db().handBack(run, "w", {Setback::Kind::Fault, "verifier-missing", 20});
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->faults, 1);
  EXPECT_EQ(counts->crashes, 0);
  auto info = db().run(run);
  EXPECT_EQ(info->status, "queued");
  EXPECT_EQ(info->failure, "verifier-missing");
  EXPECT_EQ(info->faults, 1);
  EXPECT_FALSE(info->held);

  EXPECT_FALSE(claim("w", 19)) << "claimed before its retry time";
  job = claim("w", 20);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->faults, 1);
  const auto crashed = db().handBack(run, "w", {Setback::Kind::Crash, "verifier-crashed", 21});
  ASSERT_TRUE(crashed);
  EXPECT_EQ(crashed->faults, 1);
  EXPECT_EQ(crashed->crashes, 1);
  job = claim("w", 21);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->crashes, 1);
  EXPECT_EQ(db().run(run)->failure, "verifier-crashed");
}

// A run the server failed kHeldAfterFaults times is held: it shows as
// queued, a node that has not proven its verifier does not take it, and one
// that has does.
TEST_P(StorageContract, ARunTheServerFailedFiveTimesIsHeldForAWorkingVerifier) {
  const auto run = submit(player(), 10);
  std::int64_t now = 100;
  for (int i = 1; i <= Storage::kHeldAfterFaults; ++i) {
    auto job = claim("w", now);
    ASSERT_TRUE(job) << "fault " << i;
    const auto counts = db().handBack(run, "w", {Setback::Kind::Fault, "verifier-hung", now});
    EXPECT_EQ(counts->faults, i);
    EXPECT_EQ(db().run(run)->held, i >= Storage::kHeldAfterFaults);
  }
  const auto info = db().run(run);
  EXPECT_EQ(info->status, "queued");
  EXPECT_TRUE(info->held);
  EXPECT_FALSE(claim("unproven", now));
  const auto job = claim("proven", now, INT_MAX);
  ASSERT_TRUE(job);
  EXPECT_EQ(verify(*job, "proven", 10, "c"), Finish::Recorded);
  EXPECT_EQ(db().run(run)->status, "verified");
  EXPECT_FALSE(db().run(run)->held);
}

// The same bytes from the same player are one run; a verified run whose
// course another verified run of the board has is a copy, rejected and
// never ranked.
TEST_P(StorageContract, TheSameBytesAreOneRunAndACopyIsNeverRanked) {
  const auto a = player();
  const Submission s{kBoard, a, 40, "hash-a", "bytes-a", 0, ""};
  const auto first = db().submit(s);
  EXPECT_TRUE(first.fresh);
  const auto again = db().submit(s);
  EXPECT_FALSE(again.fresh);
  EXPECT_EQ(again.run, first.run);
  EXPECT_EQ(again.status, "queued");

  const auto original = verifyNext("course-x");
  const auto copy = submit(player(), 40);
  const auto job = claim("w", 1000);
  ASSERT_EQ(job->run, copy);
  std::int64_t copyOf = 0;
  EXPECT_EQ(verify(*job, "w", 40, "course-x", &copyOf), Finish::Copy);
  EXPECT_EQ(copyOf, original);
  const auto info = db().run(copy);
  EXPECT_EQ(info->status, "rejected");
  // The same course is the same inputs, all of them.
  EXPECT_EQ(info->reason, "copy of run " + std::to_string(original) + ": 100 % of its inputs");
  EXPECT_EQ(db().board(kBoard, 10, std::nullopt).count, 1);
  EXPECT_FALSE(db().verifiedReplay(copy));
  EXPECT_EQ(db().verifiedReplay(original), "bytes-a");
}

// Equal scores rank by the earlier run, whatever order the verdicts came
// in; a player's worse (or equal and later) run never replaces their best;
// the board counts players, not runs.
TEST_P(StorageContract, TiesGoToTheEarlierRunAndAWorseLaterRunKeepsTheBest) {
  const auto early = player();
  const auto late = player();
  const auto earlyRun = submit(early, 300);
  const auto lateRun = submit(late, 300);
  // The later run's verdict comes first.
  auto j1 = claim("a", 1000);
  auto j2 = claim("b", 1000);
  ASSERT_EQ(j1->run, earlyRun);
  ASSERT_EQ(j2->run, lateRun);
  EXPECT_EQ(verify(*j2, "b", 300, "late"), Finish::Recorded);
  EXPECT_EQ(verify(*j1, "a", 300, "early"), Finish::Recorded);
  auto view = db().board(kBoard, 10, std::nullopt);
  ASSERT_EQ(view.entries.size(), 2u);
  EXPECT_EQ(view.entries[0].player, early);
  EXPECT_EQ(view.entries[0].rank, 1);
  EXPECT_EQ(view.entries[1].player, late);
  EXPECT_EQ(view.entries[1].rank, 2);
  EXPECT_EQ(db().runCounted(earlyRun)->rank, 1);
  EXPECT_EQ(db().runCounted(lateRun)->rank, 2);

  // The early player's later runs: one worse, one equal; neither is the best.
  submit(early, 100);
  submit(early, 300);
  verifyNext("worse");
  verifyNext("equal");
  view = db().board(kBoard, 10, std::nullopt);
  EXPECT_EQ(view.count, 2) << "players, not runs";
  ASSERT_EQ(view.entries.size(), 2u);
  EXPECT_EQ(view.entries[0].run, earlyRun);
  EXPECT_EQ(view.entries[0].score, 300);
  // A better later run does replace it.
  const auto better = submit(early, 301);
  verifyNext("better");
  view = db().board(kBoard, 10, std::nullopt);
  EXPECT_EQ(view.entries[0].run, better);
  EXPECT_EQ(view.count, 2);
}

// `around` centres the page on the player where it can, and at either end of
// the board shows the first or last `limit` entries; a player not on the
// board gets the top.
TEST_P(StorageContract, AroundStaysInsideTheBoardAtBothEnds) {
  std::vector<std::int64_t> byRank;  // players, best first
  for (int i = 0; i < 10; ++i) byRank.push_back(player());
  for (int i = 9; i >= 0; --i) submit(byRank[static_cast<std::size_t>(i)], 1000 - i);
  for (int i = 0; i < 10; ++i) verifyNext("c" + std::to_string(i));
  const auto ranks = [&](std::optional<std::int64_t> around) {
    std::vector<std::int64_t> out;
    for (const auto& e : db().board(kBoard, 4, around).entries) {
      EXPECT_EQ(e.player, byRank[static_cast<std::size_t>(e.rank - 1)]);
      out.push_back(e.rank);
    }
    return out;
  };
  using V = std::vector<std::int64_t>;
  EXPECT_EQ(ranks(byRank[0]), (V{1, 2, 3, 4}));
  EXPECT_EQ(ranks(byRank[1]), (V{1, 2, 3, 4}));
  EXPECT_EQ(ranks(byRank[5]), (V{4, 5, 6, 7}));
  EXPECT_EQ(ranks(byRank[8]), (V{7, 8, 9, 10}));
  EXPECT_EQ(ranks(byRank[9]), (V{7, 8, 9, 10}));
  EXPECT_EQ(ranks(player()), (V{1, 2, 3, 4}));
  EXPECT_EQ(ranks(std::nullopt), (V{1, 2, 3, 4}));
  EXPECT_EQ(db().board(kBoard, 4, byRank[9]).count, 10);
}

// releaseAll hands every lease back counting nothing where one process owns
// the database (SQLite, at its start); on PostgreSQL leases belong to live
// nodes and it leaves them.
TEST_P(StorageContract, ReleaseAllHandsBackEveryLeaseOnlyWhereOneProcessOwnsTheDatabase) {
  const auto a = submit(player(), 1);
  const auto b = submit(player(), 2);
  ASSERT_EQ(claim("w1", 10)->run, a);
  ASSERT_EQ(claim("w2", 10)->run, b);
  EXPECT_FALSE(claim("w3", 10));
  db().releaseAll();
  if (GetParam() == Backend::Sqlite) {
    const auto again = claim("w3", 10);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->run, a);
    EXPECT_EQ(again->faults, 0);
    EXPECT_EQ(claim("w3", 10)->run, b);
    EXPECT_FALSE(db().renew(a, "w1", 20));
  } else {
    EXPECT_FALSE(claim("w3", 10));
    EXPECT_TRUE(db().renew(a, "w1", 20));
  }
}

// Submissions made at once go into shared commits: each is stored once with
// its own id, and the same bytes sent twice at once by one player are one
// run, fresh to exactly one of the two.
TEST_P(StorageContract, SubmissionsAtOnceShareCommitsAndTheSameBytesAreOneRun) {
  const auto who = player();
  std::vector<std::future<std::vector<Submitted>>> senders;
  for (int t = 0; t < 8; ++t)
    senders.push_back(std::async(std::launch::async, [&, t] {
      std::vector<Submitted> out;
      // Threads t and t + 4 send the same bytes.
      for (int i = 0; i < 10; ++i) {
        const std::string bytes = "b" + std::to_string(t % 4) + "-" + std::to_string(i);
        out.push_back(db().submit({kBoard, who, i, "h" + bytes, bytes, 0, ""}));
      }
      return out;
    }));
  std::map<std::int64_t, int> fresh;
  std::set<std::int64_t> ids;
  for (auto& s : senders)
    for (const Submitted& sub : s.get()) {
      ids.insert(sub.run);
      fresh[sub.run] += sub.fresh;
    }
  EXPECT_EQ(ids.size(), 40u);
  for (const auto& [run, count] : fresh) EXPECT_EQ(count, 1) << "run " << run;
}

// Two players taking one name at the same moment, each through a connection
// of its own (two nodes, or two threads of one): exactly one gets it, and the
// other is told it is taken, never an error, whatever the letters' case.
TEST_P(StorageContract, TwoRenamesToOneNameAtOnceGiveItToExactlyOne) {
  // Rounds enough that the two statements overlap in many of them.
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::int64_t a = player(), b = player();
    const std::string name = "Racer " + std::to_string(round);
    std::latch start(2);
    const auto rename = [&](std::int64_t who, std::string wanted) {
      return std::async(std::launch::async, [&, who, wanted] {
        start.arrive_and_wait();
        return db().setName(who, wanted);
      });
    };
    auto first = rename(a, name);
    auto second = rename(b, "racer " + std::to_string(round));
    bool gotA = false, gotB = false;
    ASSERT_NO_THROW(gotA = first.get());
    ASSERT_NO_THROW(gotB = second.get());
    EXPECT_NE(gotA, gotB);
    const auto names = db().names({a, b});
    EXPECT_EQ(names[0].empty(), !gotA);
    EXPECT_EQ(names[1].empty(), !gotB);
  }
}

// An address makes at most its cap of new players a UTC day, counted in the
// database: two nodes sharing it (PostgreSQL) never let the address past the
// cap between them, even all at once, and a refused player is not made;
// another address, or the next UTC day, starts afresh.
TEST_P(StorageContract, NewPlayersAreCappedPerAddressPerUtcDayAcrossNodes) {
  std::unique_ptr<Storage> otherNode;
  if (GetParam() == Backend::Postgres)
    otherNode = std::make_unique<PostgresStorage>(cluster_->url(), 2);
  Storage& second = otherNode ? *otherNode : db();
  constexpr int kCap = 5;
  constexpr int kAsking = 12;
  constexpr std::int64_t kDay = 86'400;
  constexpr std::int64_t kNoon = 20'000 * kDay + kDay / 2;
  std::latch start(kAsking);
  std::vector<std::future<std::optional<std::int64_t>>> asked;
  for (int i = 0; i < kAsking; ++i)
    asked.push_back(std::async(std::launch::async, [&, i] {
      start.arrive_and_wait();
      return (i % 2 ? second : db())
          .createPlayerFrom("cap-" + std::to_string(i), kNoon + i, "10.0.0.1", kCap);
    }));
  int made = 0;
  for (int i = 0; i < kAsking; ++i) {
    const auto id = asked[static_cast<std::size_t>(i)].get();
    made += id.has_value();
    // A refused player has no token that leads anywhere.
    EXPECT_EQ(db().playerByToken("cap-" + std::to_string(i)), id) << i;
  }
  EXPECT_EQ(made, kCap);
  EXPECT_TRUE(db().createPlayerFrom("other", kNoon, "10.0.0.2", kCap));
  EXPECT_FALSE(second.createPlayerFrom("late", kNoon + kDay / 2 - 1, "10.0.0.1", kCap));
  EXPECT_TRUE(second.createPlayerFrom("next day", kNoon + kDay / 2, "10.0.0.1", kCap));
}

// Runs of a board of other rules are left for a node that plays them.
TEST_P(StorageContract, AWorkerTakesOnlyRunsOfItsRules) {
  db().openBoard("daily-2026-03-02", kRules + 1, 0);
  const auto who = player();
  db().submit({"daily-2026-03-02", who, 5, "hx", "x", 0, ""});
  EXPECT_FALSE(claim("w", 10));
  EXPECT_TRUE(db().claim("w", kRules + 1, 10, kLease, Storage::kHeldAfterFaults));
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageContract,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) {
                           return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
