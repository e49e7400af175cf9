#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/Replay.hpp"

namespace game {
struct GameState;
}

namespace app {

// The replay file: "SFRP", a version byte, the run's start, the frames, and a
// 64-bit FNV-1a check of everything before it. Frames are one flag byte each
// plus what changed since the frame before (floats as the XOR of their bits
// with the previous value, in variable-length integers), and runs of frames
// in which nothing happened are one count. Little-endian throughout.
class ReplayCodec {
 public:
  static constexpr std::uint8_t kVersion = 1;

  // Frames encoded as they come: a recording holds a few bytes a frame, not
  // the frames themselves.
  class FrameEncoder {
   public:
    void add(const ReplayFrame& frame);
    std::size_t count() const { return count_; }
    // Bytes held (for the figures of a long recording).
    std::size_t size() const { return bytes_.size(); }
    // The frame part of a file: the count, then the frames so far.
    void appendTo(std::string& out) const;

   private:
    std::string bytes_;
    ReplayFrame before_;  // the last frame written
    std::uint64_t emptyRun_ = 0;
    std::size_t count_ = 0;
  };

  static std::string encode(const Replay& replay);
  // A file from a run's start (its frames are ignored) and encoded frames.
  static std::string encode(const Replay& start, const FrameEncoder& frames);
  // Answers nullopt and one line in error for a damaged or foreign file.
  static std::optional<Replay> decode(std::string_view bytes, std::string& error);

  static bool write(const Replay& replay, const std::filesystem::path& path, std::string& error);
  static bool writeBytes(const std::string& bytes, const std::filesystem::path& path,
                         std::string& error);
  static std::optional<Replay> read(const std::filesystem::path& path, std::string& error);

  // The game-wide record's value fields, in and out of Replay::state.
  static std::string encodeState(const game::GameState& state);
  // Overwrites the value fields of state; false if the bytes do not fit.
  static bool decodeState(std::string_view bytes, game::GameState& state);
};

}  // namespace app
