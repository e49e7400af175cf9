#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace replay {

// What a replay file's header says of its run, read without decoding the
// run's start or checking its values: the rules, the seed and the frame
// count, and on request the seconds of play its frames add up to. Enough for
// a board to refuse a run by its length before it stores or queues it; the
// full reader (ReplayCodec::decode) still judges everything else. Depends on
// nothing of the game, so the server links it alone.
//
// It reads files from strangers: it never allocates from a count the file
// claims, reads nothing outside the bytes given, and answers nothing (with
// one line in error) for bytes that are not a replay's header.
class ReplayHeader {
 public:
  // Reads the header of a replay file; keeps a view of `bytes`, which must
  // outlive the header for seconds().
  static std::optional<ReplayHeader> read(std::string_view bytes, std::string& error);

  std::uint32_t rules() const { return rules_; }
  std::uint64_t seed() const { return seed_; }
  std::uint64_t frameCount() const { return frameCount_; }

  // Seconds of play: the frames' times added frame by frame, exactly as
  // Replay::seconds adds them; nothing when the frame records end early or
  // are malformed. Its time follows frameCount() (a run of like frames adds
  // its time once a frame), so bound that first.
  std::optional<double> seconds() const;

  // Why a run is longer than the bounds, in frames or seconds of play
  // ("500000 frames, at most 432000"); nothing when it is within both (or
  // its frames cannot be read: the full reader says why).
  std::optional<std::string> beyond(std::uint64_t maxFrames, double maxSeconds) const;

 private:
  std::uint32_t rules_ = 0;
  std::uint64_t seed_ = 0;
  std::uint64_t frameCount_ = 0;
  std::string_view frames_;  // the frame records, up to the file's check
};

}  // namespace replay
