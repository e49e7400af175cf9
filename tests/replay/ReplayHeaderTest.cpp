// The header reader the server refuses long runs with: it must read every
// replay the full reader takes as that reader does (frame count, seconds of
// play to the last bit), and any bytes at all without reading past them.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "replay/ReplayCodec.hpp"
#include "replay/ReplayHeader.hpp"
#include "run/DailyStart.hpp"

namespace {

using replay::Replay;
using replay::ReplayCodec;
using replay::ReplayFrame;
using replay::ReplayHeader;

Replay start() {
  Replay r;
  r.seed = game::DailyChallenge::fromDate(2026, 12, 25)->seed();
  r.state = ReplayCodec::encodeState(game::DailyStart::startRecord());
  r.save = std::string("a save file's bytes");
  r.settings = std::string("volume=0.5\n");
  return r;
}

// A replay of `count` frames, frame i made by `frame`.
std::string replayOf(std::uint64_t count,
                     const std::function<void(std::uint64_t, ReplayFrame&)>& frame) {
  ReplayCodec::FrameEncoder frames;
  ReplayFrame f;
  for (std::uint64_t i = 0; i < count; ++i) {
    frame(i, f);
    frames.add(f);
  }
  return ReplayCodec::encode(start(), frames);
}

// A replay whose frame records are the bytes given, claiming `count` frames.
std::string withRawFrames(std::string records, std::uint64_t count) {
  Replay r = start();
  r.frameBytes = std::move(records);
  r.frameCount = count;
  return ReplayCodec::encode(r);
}

TEST(ReplayHeader, ReadsTheCountAndSecondsOfPlayTheFullReaderFinds) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"no frames", replayOf(0, [](std::uint64_t, ReplayFrame&) {})},
      {"idle frames of one time",
       replayOf(5000, [](std::uint64_t, ReplayFrame& f) { f.dt = 1.0f / 60.0f; })},
      {"a frame time that changes every frame",
       replayOf(3000, [](std::uint64_t i, ReplayFrame& f) { f.dt = 0.001f + 0.0007f * (i % 23); })},
      {"aim, presses, touches, keys and a resized window",
       replayOf(2000,
                [](std::uint64_t i, ReplayFrame& f) {
                  f.dt = i % 100 < 50 ? 1.0f / 60.0f : 1.0f / 144.0f;
                  f.input.pointer = {static_cast<float>(i % 540), 300.0f + (i % 7)};
                  f.input.primaryDown = i % 40 < 20;
                  f.input.primaryBegan = i % 40 == 0;
                  f.input.touches.clear();
                  if (i % 9 == 0)
                    f.input.touches = {{1, platform::TouchPhase::Moved, {10.0f, 20.0f}},
                                       {2, platform::TouchPhase::Began, {30.0f, 40.0f}}};
                  f.input.keys.held = static_cast<platform::Keys::Mask>(i % 3);
                  f.input.keys.aimAxis = i % 11 == 0 ? -1.0f : 0.0f;
                  if (i == 777) f.screen = {1080.0f, 1920.0f};
                })},
      {"a reward between frames", replayOf(400,
                                           [](std::uint64_t i, ReplayFrame& f) {
                                             f.dt = 0.02f;
                                             f.reward.reset();
                                             if (i == 200)
                                               f.reward = platform::AdReward{"revive", 1.0};
                                           })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto full = ReplayCodec::decode(c.bytes, error);
    ASSERT_TRUE(full) << error;
    const auto header = ReplayHeader::read(c.bytes, error);
    ASSERT_TRUE(header) << error;
    EXPECT_EQ(header->rules(), full->rules);
    EXPECT_EQ(header->seed(), full->seed);
    EXPECT_EQ(header->frameCount(), full->frameCount);
    const auto seconds = header->seconds();
    ASSERT_TRUE(seconds);
    // Bit for bit: the server and the verifier draw the same line.
    EXPECT_EQ(*seconds, full->seconds());
  }
}

// Bytes no game wrote: a header that cannot be read is refused in one line;
// frames that cannot be walked give no seconds (the full reader says why);
// a count however large is only read, never walked or allocated for.
TEST(ReplayHeader, HostileBytesAreRefusedOrLeftUnwalked) {
  std::string header = std::string("SFRP") + '\x02';
  header += std::string(4 + 8 + 28, '\0');  // rules, seed, clocks
  header += '\0';                           // the start frame
  const std::string check(8, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    bool readable;
    bool walkable;
  };
  const std::vector<Case> cases = {
      {"nothing", "", false, false},
      {"the magic alone", "SFRP", false, false},
      {"another file", std::string("PNG\r\n\x1a\n") + std::string(64, '\0'), false, false},
      {"an unknown version", std::string("SFRP") + '\x09' + std::string(64, '\0'), false, false},
      {"cut inside the seed", std::string("SFRP") + '\x02' + std::string(9, '\0'), false, false},
      {"a record longer than the file", header + "\xff\xff\xff\x0f" + check, false, false},
      {"a count of eleven bytes",
       header + '\0' + '\0' + '\0' + std::string(10, '\xff') + '\x01' + check, false, false},
      {"more frames claimed than held", withRawFrames(std::string("\x01\x01", 2), 10), true, false},
      {"an empty run past the count", withRawFrames(std::string("\x80\x0b", 2), 10), true, false},
      {"an empty run of no frames", withRawFrames(std::string("\x80\x00", 2), 1), true, false},
      {"the empty-run flag with others", withRawFrames(std::string("\x81\x01", 2), 1), true, false},
      {"a touch record of no touches", withRawFrames(std::string("\x04\x00", 2), 1), true, false},
      {"a touch record of 65 touches",
       withRawFrames(std::string("\x04\x41", 2) + std::string(400, '\0'), 1), true, false},
      {"a reward type of 257 bytes",
       withRawFrames(std::string("\x20\x81\x02", 3) + std::string(257 + 8, 'r'), 1), true, false},
      {"a float delta past 32 bits", withRawFrames(std::string("\x01\xff\xff\xff\xff\x7f", 6), 1),
       true, false},
      {"2^63 frames and no records", withRawFrames("", std::uint64_t{1} << 63), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto h = ReplayHeader::read(c.bytes, error);
    EXPECT_EQ(h.has_value(), c.readable);
    if (!h) {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(error.find('\n'), std::string::npos);
      continue;
    }
    if (h->frameCount() < 1000) {
      EXPECT_EQ(h->seconds().has_value(), c.walkable);
    } else {
      EXPECT_TRUE(h->beyond(1000, 1e9));  // said from the count alone
    }
  }
  // Every cut of a legal file: read or refused, never read past its end
  // (the sanitizer build watches), and never more seconds than the whole.
  const std::string whole =
      replayOf(300, [](std::uint64_t i, ReplayFrame& f) { f.dt = 0.01f * (1 + i % 3); });
  std::string unused;
  const double all = *ReplayHeader::read(whole, unused)->seconds();
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const std::string cut = whole.substr(0, n);
    std::string error;
    if (const auto h = ReplayHeader::read(cut, error)) {
      const auto s = h->seconds();
      EXPECT_LE(s.value_or(0.0), all) << n;
    }
  }
}

TEST(ReplayHeader, BeyondNamesTheBoundARunPasses) {
  struct Case {
    const char* what;
    std::uint64_t frames;
    float dt;
    std::string longer;  // empty: within both bounds
  };
  constexpr std::uint64_t kFrames = 1000;
  constexpr double kSeconds = 100.0;
  const std::vector<Case> cases = {
      {"at the frame bound", kFrames, 0.05f, ""},
      {"one frame past it", kFrames + 1, 0.05f, "1001 frames, at most 1000"},
      {"at the seconds bound", 800, 0.125f, ""},
      {"past the seconds bound", 801, 0.125f, "101 seconds of play, at most 100"},
      {"seconds far past it in few frames", 500, 1.0f, "500 seconds of play, at most 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes =
        replayOf(c.frames, [&](std::uint64_t, ReplayFrame& f) { f.dt = c.dt; });
    std::string error;
    const auto h = ReplayHeader::read(bytes, error);
    ASSERT_TRUE(h) << error;
    EXPECT_EQ(h->beyond(kFrames, kSeconds).value_or(""), c.longer);
  }
  // Frames that cannot be walked are the full reader's to refuse.
  std::string error;
  EXPECT_FALSE(ReplayHeader::read(withRawFrames("\x01", 5), error)->beyond(kFrames, kSeconds));
}

}  // namespace
