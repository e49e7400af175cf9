// Replays made by hand to break the reader: each is refused in one line (or,
// where it is a legal if odd replay, read in memory that follows its size).
// The same files are the fuzzer's seed corpus (fuzz/replay-corpus); with
// SHAPEFALL_WRITE_REPLAY_CORPUS=1 this test writes them there again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "replay/ReplayCodec.hpp"
#include "run/DailyStart.hpp"
#include "support/TempStorage.hpp"

namespace {

using replay::Replay;
using replay::ReplayCodec;
using replay::ReplayFrame;

// A short, legal run: the daily start and a few frames, one with a touch.
Replay base() {
  Replay r;
  const game::DailyChallenge day = *game::DailyChallenge::fromDate(2026, 12, 25);
  r.seed = day.seed();
  r.state = ReplayCodec::encodeState(game::DailyStart::startRecord());
  ReplayCodec::FrameEncoder frames;
  ReplayFrame f;
  f.dt = 1.0f / 60.0f;
  for (int i = 0; i < 3; ++i) frames.add(f);
  f.input.touches = {{0, platform::TouchPhase::Began, {270.0f, 480.0f}}};
  frames.add(f);
  frames.finishInto(r);
  return r;
}

std::string withFrame(const std::function<void(ReplayFrame&)>& change) {
  Replay r = base();
  ReplayCodec::FrameEncoder frames;
  ReplayFrame f;
  f.dt = 1.0f / 60.0f;
  frames.add(f);
  change(f);
  frames.add(f);
  frames.finishInto(r);
  return ReplayCodec::encode(r);
}

std::string withStart(const std::function<void(Replay&)>& change) {
  Replay r = base();
  change(r);
  return ReplayCodec::encode(r);
}

std::string withRecord(const std::function<void(game::GameState&)>& change) {
  return withStart([&](Replay& r) {
    game::GameState g = game::DailyStart::startRecord();
    change(g);
    r.state = ReplayCodec::encodeState(g);
  });
}

// The format-1 form of a file: no rules version, its own check.
std::string asVersion1(std::string v2) {
  v2.erase(5, 4);
  v2[4] = 1;
  v2.resize(v2.size() - 8);
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : v2) h = (h ^ c) * 0x100000001b3ull;
  for (int i = 0; i < 8; ++i) v2.push_back(static_cast<char>(h >> (8 * i)));
  return v2;
}

struct Crafted {
  const char* name;
  std::string bytes;
  const char* refusal;  // a phrase of the one line; empty: the file is read
};

std::vector<Crafted> crafted() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      {"claims-300M-frames", withStart([](Replay& r) { r.frameCount = 300'000'000; }),
       "more than the"},
      {"empty-run-10M-frames", withStart([](Replay& r) {
         ReplayCodec::FrameEncoder frames;
         ReplayFrame f;
         f.dt = 1.0f / 60.0f;
         for (int i = 0; i < 10'000'000; ++i) frames.add(f);
         frames.finishInto(r);
       }),
       ""},
      {"largest-start-frame",
       withStart([](Replay& r) { r.time.frameCount = std::numeric_limits<long>::max(); }),
       "frame number"},
      {"infinite-clock",
       withStart([](Replay& r) { r.time.clock = std::numeric_limits<double>::infinity(); }),
       "clocks"},
      {"frame-time-nan", withFrame([&](ReplayFrame& f) { f.dt = nan; }), "frames are damaged"},
      {"frame-time-5s", withFrame([](ReplayFrame& f) { f.dt = 5.0f; }), "frames are damaged"},
      {"frame-time-negative", withFrame([](ReplayFrame& f) { f.dt = -0.01f; }),
       "frames are damaged"},
      {"screen-huge", withFrame([](ReplayFrame& f) {
         f.screen = {1e9f, 960.0f};
       }),
       "frames are damaged"},
      {"pointer-nan", withFrame([&](ReplayFrame& f) {
         f.input.pointer = {nan, 1.0f};
       }),
       "frames are damaged"},
      {"touches-65", withFrame([](ReplayFrame& f) {
         f.input.touches.assign(65, {0, platform::TouchPhase::Moved, {1.0f, 1.0f}});
       }),
       "frames are damaged"},
      {"touch-phase-9", withFrame([](ReplayFrame& f) {
         f.input.touches = {{0, static_cast<platform::TouchPhase>(9), {1.0f, 1.0f}}};
       }),
       "frames are damaged"},
      {"aim-axis-inf", withFrame([](ReplayFrame& f) { f.input.keys.aimAxis = INFINITY; }),
       "frames are damaged"},
      {"record-column-99",
       withRecord([](game::GameState& g) { g.DeployShapes.spawnPositionForBigShape = 99; }),
       "game-wide record"},
      {"record-ball-speed-inf",
       withRecord([](game::GameState& g) { g.BallMovement.multiplier = INFINITY; }),
       "game-wide record"},
      {"record-fire-interval-0",
       withRecord([](game::GameState& g) { g.UpgradeMenu.fireSpeedValues[3] = 0.0f; }),
       "game-wide record"},
      {"other-rules", withStart([](Replay& r) { r.rules = 999'999; }), "update the game"},
      // Read while this build plays rules 1; after a rules change, refused for them.
      {"version-1", asVersion1(ReplayCodec::encode(base())),
       game::kRulesVersion == 1 ? "" : "rules version 1 "},
  };
}

std::string corpusDir() { return std::string(SHAPEFALL_SOURCE_DIR) + "/fuzz/replay-corpus"; }

std::string bytesOf(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CraftedReplay, EachIsRefusedInOneLineOrReadWithinItsSize) {
  const bool write = std::getenv("SHAPEFALL_WRITE_REPLAY_CORPUS") != nullptr;
  for (const Crafted& c : crafted()) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::optional<Replay> r = ReplayCodec::decode(c.bytes, error);
    if (*c.refusal) {
      EXPECT_FALSE(r);
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    } else {
      ASSERT_TRUE(r) << error;
      EXPECT_LE(r->frameBytes.size(), c.bytes.size());
    }
    // The corpus file reads as its twin made here; one that was read may
    // since be refused for its rules alone (made under the rules before).
    const std::string file = corpusDir() + "/" + c.name + ".sfr";
    if (write) std::ofstream(file, std::ios::binary) << c.bytes;
    std::string fileError;
    const std::optional<Replay> kept = ReplayCodec::decode(bytesOf(file), fileError);
    if (*c.refusal) {
      EXPECT_NE(fileError.find(c.refusal), std::string::npos) << file << ": " << fileError;
    } else {
      EXPECT_TRUE(kept || fileError.find("rules version") != std::string::npos)
          << file << ": " << fileError;
    }
  }
}

// A format-1 file (from before the rules version) reads as the same replay
// as its format-2 form, of the first rules: old replays still play.
TEST(CraftedReplay, FormatOneReadsAsTheSameReplay) {
  Replay start = base();
  start.rules = 1;
  const std::string v2 = ReplayCodec::encode(start);
  EXPECT_EQ(ReplayCodec::rulesOf(asVersion1(v2)), 1u);
  std::string error;
  const std::optional<Replay> v1 = ReplayCodec::decode(asVersion1(v2), error);
  if (game::kRulesVersion != 1) {
    // Rules 1 are not this build's: such replays no longer play alike.
    EXPECT_NE(error.find("rules version 1 "), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(v1) << error;
  EXPECT_EQ(v1->rules, 1u);
  EXPECT_EQ(ReplayCodec::encode(*v1), v2);
}

// The game itself on what cannot be a replay, and on a crafted one: one line,
// exit code 2, at once (no wait on a FIFO, no read of an endless device).
TEST(CraftedReplay, GameRefusesInOneLineWithCodeTwo) {
  testing_support::TempStorage storage;
  const std::string fifo = (storage.dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string err = (storage.dir / "err").string();
  for (const std::string& path :
       {fifo, storage.dir.string(), std::string("/dev/zero"),
        corpusDir() + "/claims-300M-frames.sfr", corpusDir() + "/other-rules.sfr",
        corpusDir() + "/frame-time-nan.sfr"}) {
    SCOPED_TRACE(path);
    // Under a timeout: a reader that waits on the FIFO fails instead of hanging.
    const std::string command = "timeout 20 " + std::string(SHAPEFALL_BINARY) +
                                " --headless --replay '" + path + "' >/dev/null 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string said = bytesOf(err);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

// Edits a hostile sender makes to a good file, most sealed again with a fresh
// check so that only the reader's deeper checks stand between them and a
// game watching them: the reader alone refuses each, as the verifier does
// (which reads through it), and in one line.
TEST(CraftedReplay, ResealedEditsAreRefusedByTheReaderAlone) {
  // The file's check: FNV-1a over all but its last eight bytes.
  const auto reseal = [](std::string body) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : body) h = (h ^ c) * 0x100000001b3ull;
    for (int i = 0; i < 8; ++i) body.push_back(static_cast<char>(h >> (8 * i)));
    return body;
  };
  const std::string good = ReplayCodec::encode(base());
  const std::string body = good.substr(0, good.size() - 8);
  const std::uint64_t frames = base().frameCount;
  std::string badCheck = good;
  badCheck.back() ^= 0x01;
  std::string badMagic = good;
  badMagic[0] ^= 0x20;
  std::string version0 = body;
  version0[4] = 0;
  const auto counted = [](std::uint64_t n) {
    return withStart([n](Replay& r) { r.frameCount = n; });
  };
  const Crafted cases[] = {
      {"check-one-bit", badCheck, "check does not match"},
      {"magic-one-letter", reseal(badMagic.substr(0, badMagic.size() - 8)), "not a replay file"},
      {"version-0", reseal(version0), "version 0"},
      {"shorter-than-its-check", good.substr(0, 12), "truncated"},
      {"count-one-more", counted(frames + 1), "frames are damaged"},
      {"count-at-the-limit", counted(ReplayCodec::kMaxFrames), "frames are damaged"},
      {"count-past-the-limit", counted(ReplayCodec::kMaxFrames + 1), "more than the"},
      {"frames-cut", reseal(body.substr(0, body.size() - 1)), "frames are damaged"},
      {"header-cut", reseal(body.substr(0, 20)), "header is damaged"},
  };
  std::string error;
  ASSERT_TRUE(ReplayCodec::decode(good, error)) << error;
  ASSERT_TRUE(ReplayCodec::decode(reseal(body), error)) << "the seal is the file's own";
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.name);
    error.clear();
    EXPECT_FALSE(ReplayCodec::decode(c.bytes, error));
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

}  // namespace
