#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "replay/Replay.hpp"
#include "replay/ReplayWire.hpp"

namespace game {
struct GameState;
}

namespace replay {

// The replay file: "SFRP", a version byte, the rules version (u32), the run's
// start, the frame count and the frames, and a 64-bit FNV-1a check of
// everything before it. Frames are one flag byte each plus what changed since
// the frame before (floats as the XOR of their bits with the previous value,
// in variable-length integers), and runs of frames in which nothing happened
// are one count. Little-endian throughout. Version 1 files, from before the
// rules version was written, are read as rules version 1.
//
// The reader takes files from strangers (a leaderboard's submissions): it
// reads at most kMaxFileBytes, only from a regular file; it holds the frames
// encoded, so its memory follows the file's size, never a count the file
// claims; it refuses more than kMaxFrames frames; and every value is checked
// against the range the game can produce (frame times finite and within 0 to
// 1 s, clocks, frame numbers, window sizes, touches, keys, the record's
// values) before anything plays it.
class ReplayCodec {
 public:
  static constexpr std::uint8_t kVersion = ReplayWire::kVersion;
  static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;
  // 24 hours at 240 frames a second.
  static constexpr std::uint64_t kMaxFrames = 24ull * 3600 * 240;

  // Frames encoded as they come: a recording holds a few bytes a frame, not
  // the frames themselves.
  class FrameEncoder {
   public:
    void add(const ReplayFrame& frame);
    std::size_t count() const { return count_; }
    // Bytes held (for the figures of a long recording).
    std::size_t size() const { return bytes_.size(); }
    // The frames so far, as a Replay holds them.
    void finishInto(Replay& replay) const;

   private:
    std::string bytes_;
    ReplayFrame before_;  // the last frame written
    std::uint64_t emptyRun_ = 0;
    std::size_t count_ = 0;
  };

  // A replay's frames, one at a time, from its encoded form. A replay that
  // decode() answered never fails here. Reads the replay's bytes in place:
  // the replay must outlive the decoder.
  class FrameDecoder {
   public:
    explicit FrameDecoder(const Replay& replay);
    // The next frame into f (its storage reused); false at the end, or when
    // the bytes are damaged (then damaged() is true).
    bool next(ReplayFrame& f);
    std::uint64_t position() const { return produced_; }
    // Walks the remaining frames without giving them (a run of like frames
    // in one step); false when the bytes are damaged.
    bool skipToEnd();
    bool damaged() const { return damaged_; }

   private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::uint64_t count_;
    std::uint64_t produced_ = 0;
    std::uint64_t sameLeft_ = 0;  // frames of an empty run still to give
    ReplayFrame before_;
    bool damaged_ = false;
  };

  static std::string encode(const Replay& replay);
  // A file from a run's start (its frames are ignored) and encoded frames.
  static std::string encode(const Replay& start, const FrameEncoder& frames);
  // Answers nullopt and one line in error for a damaged or foreign file, one
  // of other rules than this build's, or one holding a value out of range.
  static std::optional<Replay> decode(std::string_view bytes, std::string& error);

  // The rules version a replay's header names, read without decoding the
  // rest; nothing when the bytes are not a replay of a known version.
  static std::optional<std::uint32_t> rulesOf(std::string_view bytes);

  static bool write(const Replay& replay, const std::filesystem::path& path, std::string& error);
  static bool writeBytes(const std::string& bytes, const std::filesystem::path& path,
                         std::string& error);
  // Reads like the save file (a regular file, never blocking, at most
  // kMaxFileBytes; a symbolic link the user names is followed), then decodes.
  static std::optional<Replay> read(const std::filesystem::path& path, std::string& error);

  // The game-wide record's value fields, in and out of Replay::state.
  static std::string encodeState(const game::GameState& state);
  // Overwrites the value fields of state; false if the bytes do not fit or a
  // value is out of the range the game gives it.
  static bool decodeState(std::string_view bytes, game::GameState& state);
};

}  // namespace replay
