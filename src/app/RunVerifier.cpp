#include "app/RunVerifier.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "app/CommandLine.hpp"
#include "app/CourseHash.hpp"
#include "app/GameSetup.hpp"
#include "app/RunSession.hpp"
#include "app/TempDirectory.hpp"
#include "daily/InputSignature.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "replay/ReplayCodec.hpp"
#include "replay/ReplayHeader.hpp"
#include "run/RunEnd.hpp"
#include "state/GameState.hpp"

namespace app {
namespace {

// Score, course, frames and seconds stay at their defaults, so a run refused this way reports
// nothing of its play.
RunVerifier::Verdict rejected(std::string reason) {
  RunVerifier::Verdict v;
  v.reason = std::move(reason);
  return v;
}

// Floating-point clocks are compared exactly on purpose: a replay must start from the same state,
// not a near one, to play the same.
bool sameClocks(const platform::Time::State& a, const platform::Time::State& b) {
  return a.timeScale == b.timeScale && a.clock == b.clock && a.unscaledClock == b.unscaledClock &&
         a.accumulator == b.accumulator && a.frameCount == b.frameCount;
}

// Whether the replay starts where the board's runs start; the reason if not.
std::optional<std::string> startDiffers(const game::DailyChallenge& board,
                                        const replay::Replay& r) {
  if (r.seed != board.seed()) return "the run's seed is not " + board.board() + "'s";
  if (!sameClocks(r.time, game::DailyStart::startClocks()))
    return std::string("the run's clocks do not start at zero");
  game::GameState record;
  if (!replay::ReplayCodec::decodeState(r.state, record))
    return std::string("the run's starting record is damaged");
  if (auto why = game::DailyStart::differsFromStart(record))
    return "the run's starting record is not the board's: " + *why;
  if (!r.save) return std::string("the run has no starting profile");
  const game::PlayerDataCodec::Decoded profile = game::PlayerDataCodec::decode(
      std::span(reinterpret_cast<const std::uint8_t*>(r.save->data()), r.save->size()));
  if (!profile.data) return "the run's starting profile is damaged: " + profile.error;
  if (auto why = game::DailyStart::differsFromStart(*profile.data))
    return "the run's starting profile is not the board's: " + *why;
  return std::nullopt;
}

// The first frame whose time, as the engine takes it, is under the least, or
// that holds a reward: a daily run's revive is free, so no video of it ever
// pays one.
std::optional<std::string> badFrame(const replay::Replay& r) {
  replay::ReplayCodec::FrameDecoder frames(r);
  replay::ReplayFrame f;
  while (frames.next(f)) {
    if (f.reward)
      return "a reward the game did not offer, at frame " + std::to_string(frames.position());
    const float used = std::min(f.dt, platform::Time::kMaxRealDeltaTime);
    if (used < RunVerifier::kMinFrameTime) {
      char text[160];
      std::snprintf(text, sizeof text, "frame %llu lasts %.4f ms, under the least of %.0f ms",
                    static_cast<unsigned long long>(frames.position()),
                    static_cast<double>(used) * 1000.0,
                    static_cast<double>(RunVerifier::kMinFrameTime) * 1000.0);
      return std::string(text);
    }
  }
  return std::nullopt;
}

// The frame just played, as the input signature samples it.
game::InputSignature::Frame playedFrame(platform::Engine& engine) {
  using S = game::InputSignature;
  const platform::InputFrame in = engine.input().frame();
  S::Frame f;
  f.clock = engine.time().state().clock;
  f.pointer = engine.canvas().windowToCanvas(in.pointer);
  if (in.primaryBegan) f.presses |= S::kPrimaryPress;
  if (in.back) f.presses |= S::kBack;
  for (const platform::Touch& t : in.touches)
    if (t.phase == platform::TouchPhase::Began) f.presses |= S::kTouchBegan;
  f.presses |= static_cast<std::uint32_t>(in.keys.pressed) << S::kKeyPressShift;
  const std::uint32_t side = in.keys.aimAxis > 0.0f ? 1u : in.keys.aimAxis < 0.0f ? 2u : 0u;
  f.held = static_cast<std::uint32_t>(in.keys.held) | (side << 16);
  return f;
}

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
      // A reason may quote a text from the file: only ASCII goes out as it is,
      // so the line is valid JSON whatever the bytes.
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned char>(c));
      out += u;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

RunVerifier::Verdict RunVerifier::verify(const game::DailyChallenge& board, std::int64_t claimed,
                                         std::string_view replayBytes) {
  if (const auto rules = replay::ReplayCodec::rulesOf(replayBytes);
      rules && *rules != board.rules())
    return rejected("the run was played under rules version " + std::to_string(*rules) +
                    ", the board's is " + std::to_string(board.rules()) + ": update the game");
  std::string error;
  std::optional<replay::Replay> replay = replay::ReplayCodec::decode(replayBytes, error);
  if (!replay) return rejected("the replay does not decode: " + error);
  if (auto why = startDiffers(board, *replay)) return rejected(*why);
  // Longer than a daily run can be: refused before a frame is played, in the
  // words the server refuses it with at submission (the same header reader).
  if (const auto header = replay::ReplayHeader::read(replayBytes, error))
    if (auto longer = header->beyond(game::DailyChallenge::kLongestRunFrames,
                                     game::DailyChallenge::kLongestRunSeconds))
      return rejected("the run is longer than a daily run can be: " + *longer);
  if (auto why = badFrame(*replay)) return rejected(*why);

  Verdict v;
  v.frames = replay->frameCount;
  v.seconds = replay->seconds();
  // The game's log is not the verdict: nothing of it is kept.
  platform::Log::setSink([](platform::Log::Level, std::string_view) {});
  game::gameState().reset();
  bool ended = false;
  std::string refused;
  {
    // The player's storage is never needed: a scratch folder stands in for it.
    TempDirectory scratch;
    CommandLine options;
    options.ads = "none";
    options.seed = 0;
    options.dataDir = scratch.path().string();
    platform::Engine engine;
    engine.setDrawing(false);  // nothing draws: trails and the aim guide rest
    std::unique_ptr<RunSession> session;
    if (!GameSetup::prepare(options, engine, &session) ||
        !session->startPlayback(std::move(*replay), error)) {
      platform::Log::setSink({});
      return rejected("the run cannot be played here: " + error);
    }
    CourseHash course;
    game::InputSignature::Builder inputs;
    std::uint64_t nextSecond = 1;
    float dt = 0.0f;
    while (session->beforeFrame(dt)) {
      engine.frame(dt);
      session->afterFrame(dt);
      inputs.add(playedFrame(engine));
      const double clock = engine.time().state().clock;
      while (clock >= static_cast<double>(nextSecond)) course.add(nextSecond++, game::gameState());
    }
    ended = game::RunEnd::runOver(engine);
    v.score = game::gameState().GameManager.score;
    v.course = course.hex();
    v.inputs = game::InputSignature::toHex(inputs.finish());
    refused = session->refusedReason();
    session->stopPlayback();
    engine.unloadScene();
  }
  game::gameState().reset();
  platform::Log::setSink({});
  if (!refused.empty()) return rejected(refused);
  if (!ended) return rejected("the run does not reach its end (no game over)");
  if (v.score != claimed) {
    // Played to its end: the score and course it played to stay in the verdict.
    v.reason =
        "score " + std::to_string(claimed) + " claimed, " + std::to_string(v.score) + " played";
    return v;
  }
  v.verified = true;
  return v;
}

void RunVerifier::warmUp(const game::DailyChallenge& board) {
  const replay::Replay start = RunSession::dailyStart(board, {}, std::nullopt);
  verify(board, 0, replay::ReplayCodec::encode(start));
}

std::string RunVerifier::json(const Verdict& v) {
  if (!v.verified) return "{\"verdict\":\"rejected\",\"reason\":\"" + escaped(v.reason) + "\"}";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", v.seconds);
  return "{\"verdict\":\"verified\",\"score\":" + std::to_string(v.score) + ",\"course\":\"" +
         v.course + "\",\"inputs\":\"" + v.inputs + "\",\"frames\":" + std::to_string(v.frames) +
         ",\"seconds\":" + seconds + "}";
}

}  // namespace app
