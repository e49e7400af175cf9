#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "daily/DailyChallenge.hpp"
#include "replay/ReplayCodec.hpp"
#include "support/DailyRuns.hpp"
#include "support/DistinctRuns.hpp"
#include "support/Nudges.hpp"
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
  const auto today = testing_support::testDay();
  const std::string board = today.board();
  const auto yesterday = game::DailyChallenge::atUnixTime(today.opens() - 1);

  const RecordedRun honest = recordRun(SHAPEFALL_BINARY, dir.path(), "--daily");
  // Another player's run, a distinct run by the board's own rule.
  std::vector<std::string> apart{inputsOf(dir.path(), "honest", honest)};
  const RecordedRun other = distinctRuns(dir.path(), 1, apart, 5)[0];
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
  // A revive's reward, mid-run and twice: a daily run offers none.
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
      {"a revive's reward the game did not offer", rewarded, other.score,
       "a reward the game did not offer, at frame 601"},
  };
  // Longer than a daily run can be: refused at submission, from its header,
  // and never queued.
  const auto tooLong =
      api.submit(board, api.newPlayer(), score, replay::ReplayCodec::encode(start, longest));
  EXPECT_EQ(tooLong.status, 422) << tooLong.body;
  EXPECT_NE(tooLong.body.find("longer than a daily run can be"), std::string::npos) << tooLong.body;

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

  // The same run without the forged rewards is a run of its own, ranked.
  const long long fair = api.submit(board, api.newPlayer(), other.score, other.bytes).json()["run"];
  const auto verdict = api.await(fair);
  EXPECT_EQ(verdict["status"], "verified") << verdict.dump();
  EXPECT_EQ(verdict["score"], other.score);
  EXPECT_EQ(api.http().get("/api/v1/boards/" + board).json()["count"], 2);
}

// The score a replay plays to on the board, as the verifier finds it.
long long playedScore(const std::filesystem::path& dir, const std::string& board,
                      const std::string& bytes) {
  const auto file = dir / "nudged.sfr";
  std::ofstream(file, std::ios::binary) << bytes;
  FILE* p = ::popen((std::string(SHAPEFALL_VERIFY_BINARY) + " --board " + board + " --claimed 0 " +
                     file.string() + " 2>/dev/null")
                        .c_str(),
                    "r");
  std::string out;
  char buffer[1024];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  ::pclose(p);
  const auto at = out.find("0 claimed, ");
  return at == std::string::npos ? -1 : std::stoll(out.substr(at + 11));
}

// A published run nudged (a stretch of aim moved a few pixels, still frames
// put in or frames taken out, frame times shifted) plays another course, and
// each such copy is refused as a copy of it, by its inputs; runs of players
// of their own (the bot with seeds of its own) are not copies.
TEST(Forgeries, NudgedPublishedRunsAreCopiesByTheirInputs) {
  ServerTempDir dir;
  ServerProcess server(SHAPEFALL_SERVER_BINARY,
                       {"--port", "0", "--data", (dir.path() / "data").string(), "--threads", "2",
                        "--workers", "2", "--no-rate-limits"},
                       dir.path() / "server.log");
  Api api(server.port());
  const std::string board = testing_support::testDay().board();
  const RecordedRun honest = recordRun(SHAPEFALL_BINARY, dir.path(), "--daily");
  const long long published =
      api.submit(board, api.newPlayer(), honest.score, honest.bytes).json()["run"];
  ASSERT_EQ(api.await(published)["status"], "verified") << server.log();

  for (const Nudge& n : nudgesOf(honest.bytes)) {
    SCOPED_TRACE(n.what);
    const std::string bytes = endedLikeACopier(
        n.bytes, [&](const std::string& b) { return playedScore(dir.path(), board, b) >= 0; });
    const long long score = playedScore(dir.path(), board, bytes);
    ASSERT_GE(score, 0) << "the nudged run does not play to its end";
    const auto sent = api.submit(board, api.newPlayer(), score, bytes);
    ASSERT_EQ(sent.status, 202) << sent.body;
    const auto verdict = api.await(sent.json()["run"].get<long long>());
    EXPECT_EQ(verdict["status"], "rejected") << verdict.dump();
    EXPECT_EQ(
        verdict.value("reason", "").rfind("copy of run " + std::to_string(published) + ": ", 0), 0u)
        << verdict.dump();
  }
  // Players of their own: distinct runs by the board's rule, from the
  // published one and from each other.
  std::vector<std::string> apart{inputsOf(dir.path(), "honest", honest)};
  const std::vector<RecordedRun> owns = distinctRuns(dir.path(), 3, apart, 11);
  for (std::size_t i = 0; i < owns.size(); ++i) {
    const RecordedRun& own = owns[i];
    const auto verdict =
        api.await(api.submit(board, api.newPlayer(), own.score, own.bytes).json()["run"]);
    EXPECT_EQ(verdict["status"], "verified") << i << ": " << verdict.dump();
  }
  EXPECT_EQ(api.http().get("/api/v1/boards/" + board).json()["count"], 4);
}

}  // namespace
