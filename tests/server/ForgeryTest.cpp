#include <gtest/gtest.h>

#include <random>

#include "daily/DailyChallenge.hpp"
#include "replay/ReplayCodec.hpp"
#include "support/DailyRuns.hpp"
#include "support/ReplayEdits.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;

// Forgeries sent over HTTP to a real server: each is refused with its reason,
// and none is ever stored as verified (it is not on the board and its replay
// cannot be fetched).
TEST(Forgeries, AreRefusedWithTheirReasonAndNeverRanked) {
  ServerTempDir dir;
  ServerProcess server(SHAPEFALL_SERVER_BINARY,
                       {"--port", "0", "--data", (dir.path() / "data").string(), "--threads", "2",
                        "--workers", "2", "--no-rate-limits"},
                       dir.path() / "server.log");
  Api api(server.port());
  const auto today = game::DailyChallenge::today();
  const std::string board = today.board();
  const auto yesterday = game::DailyChallenge::atUnixTime(today.opens() - 1);

  const RecordedRun honest = recordRun(SHAPEFALL_BINARY, dir.path(), "--daily");
  const RecordedRun other = recordRun(SHAPEFALL_BINARY, dir.path(), "--daily", "0.02");
  const RecordedRun dayBefore =
      recordRun(SHAPEFALL_BINARY, dir.path(), "--daily " + yesterday.date());
  const RecordedRun ordinary = recordRun(SHAPEFALL_BINARY, dir.path(), "--scene 1 --seed 3");
  const long long score = honest.score;

  // The honest run is verified first: it is the published one copies copy.
  const long long published = api.submit(board, api.newPlayer(), score, honest.bytes).json()["run"];
  ASSERT_EQ(api.await(published)["status"], "verified") << server.log();

  std::mt19937 random(7);
  std::string noise(4000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // One frame and then the longest run of like frames the reader takes.
  replay::Replay start = decodedReplay(honest.bytes);
  replay::ReplayCodec::FrameEncoder longest;
  replay::ReplayFrame still;
  still.dt = 0.1f;
  for (std::uint64_t i = 0; i < replay::ReplayCodec::kMaxFrames; ++i) longest.add(still);
  // A second revive's reward, mid-run: the rules ignore it.
  const std::string rewarded = withFrames(other.bytes, [](std::uint64_t i, replay::ReplayFrame& f) {
    if (i == 600 || i == 603) f.reward = platform::AdReward{"revive", 1.0};
    return true;
  });

  struct Forgery {
    const char* what;
    std::string bytes;
    long long claimed;
    std::string reason;  // a part of the reason the run is refused with
  };
  const std::vector<Forgery> forgeries = {
      {"the claimed score + 1", honest.bytes, score + 1,
       "score " + std::to_string(score + 1) + " claimed, " + std::to_string(score) + " played"},
      {"another day's seed", dayBefore.bytes, dayBefore.score, "seed is not " + board + "'s"},
      {"a starting profile with more balls",
       withProfile(honest.bytes, [](game::PlayerData& p) { p.numberBalls += 5; }), score,
       "starting profile is not the board's"},
      {"a starting record with a higher score",
       withRecord(honest.bytes, [](game::GameState& g) { g.GameManager.score = 900; }), score,
       "starting record is not the board's"},
      {"frame times of 0.1 ms",
       withFrames(honest.bytes,
                  [](std::uint64_t, replay::ReplayFrame& f) {
                    f.dt = 0.0001f;
                    return true;
                  }),
       score, "0.1000 ms"},
      {"the published replay again with a cosmetic byte changed",
       withRecord(honest.bytes, [](game::GameState& g) { g.SceneTransition.muted = true; }), score,
       "copy of run " + std::to_string(published)},
      {"a replay cut before the run's end",
       withFrames(honest.bytes, [](std::uint64_t i, replay::ReplayFrame&) { return i < 2000; }),
       score, "does not reach its end"},
      {"a replay of an ordinary run", ordinary.bytes, ordinary.score, "seed is not"},
      {"random bytes", noise, score, "does not decode"},
      {"a replay as long as the reader accepts", replay::ReplayCodec::encode(start, longest), score,
       "takes too long to verify"},
      {"a second revive's reward, claimed above what the rules give", rewarded, other.score + 1,
       "claimed, " + std::to_string(other.score) + " played"},
  };
  std::vector<long long> ids;
  for (const Forgery& f : forgeries) {
    // Each from a player of its own, as a forger with many accounts would.
    const auto sent = api.submit(board, api.newPlayer(), f.claimed, f.bytes);
    ASSERT_EQ(sent.status, 202) << f.what << ": " << sent.body;
    ids.push_back(sent.json()["run"].get<long long>());
  }
  for (std::size_t i = 0; i < forgeries.size(); ++i) {
    SCOPED_TRACE(forgeries[i].what);
    const auto verdict = api.await(ids[i]);
    if (verdict["status"] == "queued") std::cerr << server.log();
    EXPECT_EQ(verdict["status"], "rejected") << verdict.dump();
    ASSERT_TRUE(verdict["reason"].is_string()) << verdict.dump();
    EXPECT_NE(verdict["reason"].get<std::string>().find(forgeries[i].reason), std::string::npos)
        << verdict["reason"];
    EXPECT_TRUE(verdict["score"].is_null());
    EXPECT_TRUE(verdict["rank"].is_null());
    EXPECT_EQ(api.http().get("/api/v1/runs/" + std::to_string(ids[i]) + "/replay").status, 404);
  }
  const auto top = api.http().get("/api/v1/boards/" + board).json();
  ASSERT_EQ(top["count"], 1) << top.dump();
  EXPECT_EQ(top["entries"][0]["run"], published);

  // The run with the ignored reward, claimed at what the rules give, is
  // ranked at that score.
  const long long fair = api.submit(board, api.newPlayer(), other.score, rewarded).json()["run"];
  const auto verdict = api.await(fair);
  EXPECT_EQ(verdict["status"], "verified") << verdict.dump();
  EXPECT_EQ(verdict["score"], other.score);
  EXPECT_EQ(api.http().get("/api/v1/boards/" + board).json()["count"], 2);
}

}  // namespace
