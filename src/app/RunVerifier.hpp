#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "daily/DailyChallenge.hpp"

namespace app {

// Plays a submitted daily run again with this build's rules and says whether
// it is what it claims. A run is verified when:
//   - it decodes (ReplayCodec, which refuses anything out of range);
//   - its rules version is this build's, the board's;
//   - its seed, starting clocks and game-wide record, and the game-play
//     members of its starting profile are exactly the board's start (the
//     look, i.e. skin, theme, mute and the settings file, may be any valid
//     value);
//   - every frame time as the engine uses it (after its 0.1 s cap) is at
//     least kMinFrameTime, which bounds the cost of a second of play;
//   - no frame holds a reward: a daily run's revive is free (its start
//     record says so), so the game offers no video and no reward;
//   - played, it reaches the run's end (the game-over panel);
//   - the score it plays to is the claimed one.
// The inputs are the run's game::InputSignature, by which a board judges
// copies (a run whose inputs mostly equal a verified run's), however its
// course or bytes differ.
// The course is a SHA-256 over the record at each whole second of game time
// (its look left out), so a published run sent again with a cosmetic byte
// changed has the same course; the server refuses such copies.
//
// Runs on the calling thread, in a temporary storage folder (the replay's
// own), logging nothing. One at a time per process: it uses the game-wide
// record.
class RunVerifier {
 public:
  static constexpr float kMinFrameTime = 0.001f;  // seconds

  struct Verdict {
    bool verified = false;
    std::string reason;  // why not, one line; empty when verified
    // Score, course, frames and seconds as played; when the run was
    // rejected only for its claimed score, they are still those it played.
    std::int64_t score = 0;
    std::string course;  // 64 lowercase hex digits
    // The run's input signature (game::InputSignature), lowercase hex: what
    // the server compares to tell a copy of a verified run.
    std::string inputs;
    std::uint64_t frames = 0;
    double seconds = 0.0;  // the sum of the frame times
  };

  static Verdict verify(const game::DailyChallenge& board, std::int64_t claimed,
                        std::string_view replayBytes);
  // Plays the board's start once, without a frame, so that whatever a run
  // loads on its first use is loaded: before the verifier shuts itself in.
  static void warmUp(const game::DailyChallenge& board);

  // The verdict as the one JSON line the verifier prints (no newline).
  static std::string json(const Verdict& verdict);
};

}  // namespace app
