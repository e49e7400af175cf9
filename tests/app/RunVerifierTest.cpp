#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/RunSession.hpp"
#include "app/RunVerifier.hpp"
#include "daily/DailyChallenge.hpp"
#include "daily/InputSignature.hpp"
#include "platform/storage/FileWriter.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "replay/ReplayCodec.hpp"
#include "state/GameState.hpp"
#include "support/ReplayEdits.hpp"
#include "support/TempStorage.hpp"

namespace {

using app::RunVerifier;
using replay::Replay;
using replay::ReplayCodec;
using replay::ReplayFrame;

const game::DailyChallenge kBoard = *game::DailyChallenge::fromDate(2026, 12, 25);

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A bot's run recorded by the headless front end: its replay's bytes, and
// the score the live run ended on.
struct BotRun {
  std::string bytes;
  std::int64_t score = -1;
};

BotRun botRun(std::vector<std::string> args) {
  testing_support::TempStorage storage;
  const std::string file = (storage.dir / "run.sfr").string();
  args.insert(args.begin(), {"shapefall", "--headless", "--frames", "7000", "--autoplay", "--ads",
                             "none", "--record", file});
  args.insert(args.end(), {"--data-dir", (storage.dir / "player").string()});
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::string error;
  auto options = app::CommandLine::parse(static_cast<int>(argv.size()), argv.data(), error);
  EXPECT_TRUE(options) << error;
  game::gameState().reset();
  std::ostringstream out;
  EXPECT_EQ(app::HeadlessRunner(*options).run(out), 0);
  platform::FileWriter::current().drain();
  game::gameState().reset();
  EXPECT_NE(out.str().find("ended=yes"), std::string::npos) << out.str();
  BotRun run{bytesOf(file)};
  const std::size_t at = out.str().find(" score=");
  if (at != std::string::npos) run.score = std::stoll(out.str().substr(at + 7));
  return run;
}

Replay decoded(const std::string& bytes) { return testing_support::decodedReplay(bytes); }
using testing_support::withFrames;
using testing_support::withProfile;
using testing_support::withRecord;
using testing_support::withStart;

class RunVerifierTest : public testing::Test {
 protected:
  // One honest run of the board's day and one of the day before, shared by
  // the suite (each is a few thousand frames).
  // The honest run pauses with the pause button and resumes with a tap, so
  // its course depends on taps landing on the widgets they landed on live.
  static void SetUpTestSuite() {
    const BotRun run =
        botRun({"--daily", "2026-12-25", "--tap", "500,48@600", "--tap", "270,480@700"});
    honest_ = new std::string(run.bytes);
    liveScore_ = run.score;
    dayBefore_ = new std::string(botRun({"--daily", "2026-12-24"}).bytes);
  }
  static void TearDownTestSuite() {
    delete honest_;
    delete dayBefore_;
  }
  static const std::string& honest() { return *honest_; }
  static std::string* honest_;
  static std::string* dayBefore_;
  static std::int64_t liveScore_;
};
std::int64_t RunVerifierTest::liveScore_ = -1;
std::string* RunVerifierTest::honest_ = nullptr;
std::string* RunVerifierTest::dayBefore_ = nullptr;

// The bot's honest run is verified at the score it played to, with its
// frames, seconds and a course; the JSON line says the same.
TEST_F(RunVerifierTest, HonestDailyRunIsVerified) {
  ASSERT_GT(liveScore_, 0);
  const RunVerifier::Verdict v = RunVerifier::verify(kBoard, liveScore_, honest());
  ASSERT_TRUE(v.verified) << v.reason;
  EXPECT_EQ(v.frames, 7000u);
  EXPECT_NEAR(v.seconds, 7000.0 / 60.0, 1e-3);
  EXPECT_EQ(v.course.size(), 64u);
  EXPECT_EQ(v.inputs.size(), 2 * game::InputSignature::kBytes);
  EXPECT_EQ(RunVerifier::json(v), "{\"verdict\":\"verified\",\"score\":" + std::to_string(v.score) +
                                      ",\"course\":\"" + v.course + "\",\"inputs\":\"" + v.inputs +
                                      "\",\"frames\":7000,\"seconds\":116.667}");
}

// Every forgery is rejected with its reason; a cosmetic byte changed in a
// published run still verifies, with the same course (the server's copy check).
TEST_F(RunVerifierTest, ForgeriesAreRejectedWithTheirReason) {
  const RunVerifier::Verdict real = RunVerifier::verify(kBoard, 0, honest());
  const std::int64_t score = real.score;
  std::mt19937 random(7);
  std::string noise(4000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Forgery {
    const char* what;
    std::string bytes;
    std::int64_t claimed;
    std::string reason;
  };
  const std::vector<Forgery> forgeries = {
      {"claimed score + 1", honest(), score + 1,
       "score " + std::to_string(score + 1) + " claimed, " + std::to_string(score) + " played"},
      {"another day's run", *dayBefore_, score, "seed is not daily-2026-12-25's"},
      {"more balls", withProfile(honest(), [](game::PlayerData& p) { p.numberBalls += 1; }), score,
       "starting profile is not the board's: numberBalls=11"},
      {"a higher best in the record",
       withRecord(honest(), [](game::GameState& g) { g.SceneTransition.highScore = 50000; }), score,
       "starting record is not the board's: SceneTransition.highScore=50000"},
      {"a running score in the record",
       withRecord(honest(), [](game::GameState& g) { g.GameManager.score = 500; }), score,
       "starting record is not the board's: GameManager.score=500"},
      {"odd bytes in a record text",
       withRecord(honest(), [](game::GameState& g) { g.GameManager.prevPowerup = "\xff\"\n\\"; }),
       score, "starting record is not the board's: GameManager.prevPowerup="},
      {"clocks not at zero", withStart(honest(), [](Replay& r) { r.time.clock = 3.0; }), score,
       "clocks do not start at zero"},
      {"frames of 0.1 ms",
       withFrames(honest(),
                  [](std::uint64_t, ReplayFrame& f) {
                    f.dt = 0.0001f;
                    return true;
                  }),
       score, "frame 1 lasts 0.1000 ms"},
      {"cut before the end",
       withFrames(honest(), [](std::uint64_t i, ReplayFrame&) { return i < 2000; }), score,
       "does not reach its end"},
      {"an ordinary run", botRun({"--scene", "1", "--seed", "3"}).bytes, score, "seed is not"},
      {"random bytes", noise, score, "does not decode"},
      {"other rules", withStart(honest(), [](Replay& r) { r.rules = game::kRulesVersion + 1; }),
       score, "update the game"},
  };
  for (const Forgery& f : forgeries) {
    SCOPED_TRACE(f.what);
    const RunVerifier::Verdict v = RunVerifier::verify(kBoard, f.claimed, f.bytes);
    EXPECT_FALSE(v.verified);
    EXPECT_NE(v.reason.find(f.reason), std::string::npos) << v.reason;
    // One line of printable ASCII: valid JSON whatever the file held.
    const std::string line = RunVerifier::json(v);
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
        << line;
  }

  // The same run with the player's look changed in every place it is kept.
  const std::string restyled = withProfile(withRecord(honest(),
                                                      [](game::GameState& g) {
                                                        g.SceneTransition.muted = true;
                                                        g.SceneTransition.currTheme = "wood";
                                                      }),
                                           [](game::PlayerData& p) {
                                             p.muted = true;
                                             p.squareTheme = "wood";
                                           });
  ASSERT_NE(restyled, honest());
  const RunVerifier::Verdict copy = RunVerifier::verify(kBoard, score, restyled);
  ASSERT_TRUE(copy.verified) << copy.reason;
  EXPECT_EQ(copy.course, real.course);
}

// A published run sent again re-skinned verifies as the same run: the look
// changed in any one place it is kept, or in every place at once (the ball
// skin, the shape theme and mute, in the record and in the profile, and the
// settings file), plays to the same score with the same course and the same
// inputs, so the board's copy check sees through it.
TEST_F(RunVerifierTest, ACopyWithEveryLookChangedIsTheSameRun) {
  const RunVerifier::Verdict real = RunVerifier::verify(kBoard, 0, honest());
  ASSERT_GT(real.score, 0);
  using Edit = std::function<std::string(const std::string&)>;
  const auto record = [](std::function<void(game::GameState&)> f) -> Edit {
    return [f](const std::string& b) { return withRecord(b, f); };
  };
  const auto profile = [](std::function<void(game::PlayerData&)> f) -> Edit {
    return [f](const std::string& b) { return withProfile(b, f); };
  };
  const auto settings = [](std::optional<std::string> text) -> Edit {
    return [text](const std::string& b) {
      return withStart(b, [&text](Replay& r) { r.settings = text; });
    };
  };
  struct Look {
    const char* what;
    Edit edit;
  };
  const std::vector<Look> looks = {
      {"the ball skin in the record",
       record([](game::GameState& g) { g.SceneTransition.currBall = "orangeDiamond"; })},
      {"the ball skin in the profile",
       profile([](game::PlayerData& p) { p.ballTheme = "orangeDiamond"; })},
      {"the shape theme in the record",
       record([](game::GameState& g) { g.SceneTransition.currTheme = "wood"; })},
      {"the shape theme in the profile",
       profile([](game::PlayerData& p) { p.squareTheme = "red"; })},
      {"mute in the record", record([](game::GameState& g) { g.SceneTransition.muted = true; })},
      {"mute in the profile", profile([](game::PlayerData& p) { p.muted = true; })},
      {"the settings file",
       settings("soundVolume=0\nreduceMotion=1\naimGuide=0\naimHintShown=0\n")},
      {"no settings file", settings(std::nullopt)},
  };
  Edit everything = [&looks](const std::string& b) {
    std::string out = b;
    for (const Look& l : looks)
      if (std::string(l.what) != "no settings file") out = l.edit(out);
    return out;
  };
  std::vector<Look> cases = looks;
  cases.push_back({"every look at once", everything});
  for (const Look& l : cases) {
    SCOPED_TRACE(l.what);
    const std::string copy = l.edit(honest());
    ASSERT_NE(copy, honest());
    const RunVerifier::Verdict v = RunVerifier::verify(kBoard, real.score, copy);
    EXPECT_TRUE(v.verified) << v.reason;
    EXPECT_EQ(v.score, real.score);
    EXPECT_EQ(v.course, real.course);
    EXPECT_EQ(v.inputs, real.inputs);
  }
}

// The longest replay the reader takes (one frame, then a run of like frames
// up to the cap) is small on disk and cheap to decode, and refused before a
// frame is played: longer than a daily run can be. The longest a board
// takes is what costs, and the CPU limit a server sets stops the verifier.
TEST_F(RunVerifierTest, LongestReplayIsStoppedByACpuLimit) {
  Replay r = decoded(honest());
  ReplayCodec::FrameEncoder frames;
  ReplayFrame f;
  f.dt = 0.1f;
  for (std::uint64_t i = 0; i < ReplayCodec::kMaxFrames; ++i) frames.add(f);
  const std::string bytes = ReplayCodec::encode(r, frames);
  EXPECT_LT(bytes.size(), 4096u);
  std::string error;
  ASSERT_TRUE(ReplayCodec::decode(bytes, error)) << error;
  frames.add(f);
  EXPECT_FALSE(ReplayCodec::decode(ReplayCodec::encode(r, frames), error));
  EXPECT_NE(error.find("more than the"), std::string::npos) << error;

  const RunVerifier::Verdict refused = RunVerifier::verify(kBoard, 0, bytes);
  EXPECT_NE(refused.reason.find("longer than a daily run can be"), std::string::npos)
      << refused.reason;
  ReplayCodec::FrameEncoder costliest;
  f.dt = static_cast<float>(game::DailyChallenge::kLongestRunSeconds /
                            static_cast<double>(game::DailyChallenge::kLongestRunFrames)) *
         0.999f;
  for (std::uint64_t i = 0; i < game::DailyChallenge::kLongestRunFrames; ++i) costliest.add(f);

  testing_support::TempStorage storage;
  const std::string file = (storage.dir / "long.sfr").string();
  std::ofstream(file, std::ios::binary) << ReplayCodec::encode(r, costliest);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit cpu{1, 1};  // seconds
    setrlimit(RLIMIT_CPU, &cpu);
    std::freopen("/dev/null", "w", stdout);
    execl(SHAPEFALL_VERIFY_BINARY, "shapefall-verify", "--board", "daily-2026-12-25", "--claimed",
          "0", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_TRUE(WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL) << WTERMSIG(status);
}

// The program's contract with the server: one JSON line on stdout and the
// exit code (0 verified, 3 rejected, 2 a usage error).
TEST_F(RunVerifierTest, ProgramPrintsOneJsonLineAndItsExitCode) {
  testing_support::TempStorage storage;
  const std::string file = (storage.dir / "run.sfr").string();
  std::ofstream(file, std::ios::binary) << honest();
  const std::int64_t score = RunVerifier::verify(kBoard, 0, honest()).score;
  auto run = [](const std::string& args, std::string& out) {
    FILE* pipe =
        popen((std::string(SHAPEFALL_VERIFY_BINARY) + " " + args + " 2>/dev/null").c_str(), "r");
    out.clear();
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  EXPECT_EQ(run("--board daily-2026-12-25 --claimed " + std::to_string(score) + " " + file, out),
            0);
  EXPECT_EQ(out.rfind("{\"verdict\":\"verified\",\"score\":" + std::to_string(score), 0), 0u)
      << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1);
  EXPECT_EQ(run("--board daily-2026-12-25 --claimed 1 " + file, out), 3);
  EXPECT_EQ(out, "{\"verdict\":\"rejected\",\"reason\":\"score 1 claimed, " +
                     std::to_string(score) + " played\"}\n");
  EXPECT_EQ(run("--board daily-2026-12-25 --claimed 1 " + storage.dir.string(), out), 3);
  EXPECT_NE(out.find("not a regular file"), std::string::npos) << out;
  for (const std::string& args :
       {"--board daily-2026-02-30 --claimed 1 " + file,
        "--board daily-2026-12-25 --claimed -1 " + file, "--board daily-2026-12-25 " + file,
        "--board daily-2026-12-25 --claimed 1 " + file + ".missing"}) {
    EXPECT_EQ(run(args, out), 2) << args;
    EXPECT_EQ(out, "") << args;
  }
}

}  // namespace

namespace {
// A daily run's revive is free: no video is ever shown, so a reward in any
// frame is one the game did not offer, wherever it sits (at the revive
// panel, mid-run, twice) and whatever its type or amount.
TEST_F(RunVerifierTest, AnyRewardInADailyRunIsRefused) {
  const RunVerifier::Verdict real = RunVerifier::verify(kBoard, 0, honest());
  ASSERT_GT(real.score, 0);
  struct Case {
    std::uint64_t at;
    bool twice;
    platform::AdReward reward;
  };
  for (const Case& c : {Case{600, false, {"revive", 1.0}}, Case{6990, false, {"coins", 1.0}},
                        Case{3000, true, {"demo reward", 1.0}}, Case{10, false, {"", 0.0}}}) {
    SCOPED_TRACE(c.at);
    const std::string forged = withFrames(honest(), [&c](std::uint64_t i, ReplayFrame& f) {
      if (i == c.at || (c.twice && i == c.at + 3)) f.reward = c.reward;
      return true;
    });
    const RunVerifier::Verdict v = RunVerifier::verify(kBoard, real.score, forged);
    EXPECT_FALSE(v.verified);
    EXPECT_EQ(v.reason, "a reward the game did not offer, at frame " + std::to_string(c.at + 1));
  }
}
}  // namespace
