#include <gtest/gtest.h>

#include "daily/RunStatus.hpp"

namespace {

using game::RunStatus;

// What the server writes the game reads back the same, nulls included; a
// stored "claimed" (a worker holds the run) shows as "queued".
TEST(RunStatus, ReadsBackWhatItWritesAndShowsAClaimAsQueued) {
  RunStatus verified;
  verified.run = 41;
  verified.board = "daily-2026-03-04";
  verified.state = RunStatus::State::Verified;
  verified.claimed = 1200;
  verified.score = 1200;
  verified.rank = 3;
  verified.count = 1'000'000;
  RunStatus rejected;
  rejected.run = 42;
  rejected.state = RunStatus::State::Rejected;
  rejected.reason = "score 1200 claimed, 1100 played";
  for (const RunStatus& s : {verified, rejected, RunStatus{}})
    EXPECT_EQ(RunStatus::fromJson(s.toJson()), s);
  EXPECT_NE(verified.toJson().find("\"reason\":null"), std::string::npos);

  EXPECT_EQ(RunStatus::fromStored("claimed"), RunStatus::State::Queued);
  EXPECT_EQ(RunStatus::fromStored("queued"), RunStatus::State::Queued);
  EXPECT_EQ(RunStatus::fromStored("verified"), RunStatus::State::Verified);
  EXPECT_EQ(RunStatus::fromStored("rejected"), RunStatus::State::Rejected);
  EXPECT_EQ(RunStatus::fromStored("lost"), std::nullopt);
  EXPECT_EQ(RunStatus::fromJson(R"({"run":1,"status":"claimed"})")->state,
            RunStatus::State::Queued);
}

// An answer that is not a run's status is refused whole; fields of the
// wrong type read as absent.
TEST(RunStatus, RefusesWhatIsNotARunStatus) {
  for (const char* bad : {"", "[]", "{\"run\": 1}", R"({"status": "won"})", R"({"status": 3})",
                          "{\"status\": \"verified\""})
    EXPECT_FALSE(RunStatus::fromJson(bad)) << bad;
  const auto odd = RunStatus::fromJson(R"({"status":"verified","score":"9","rank":2.5})");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->score, std::nullopt);
  EXPECT_EQ(odd->rank, std::nullopt);
}

}  // namespace
