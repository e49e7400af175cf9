#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vec2.hpp"

namespace game {

// A run's inputs in at most 256 bytes, so that a board can tell a copy of a
// verified run from a new run whatever the copy's course or bytes, among a
// million runs, without comparing a new run with each of them.
//
// What is compared: the input sampled every kTickSeconds of game time (the
// pointer in reference pixels, the presses and the held keys of the tick),
// stretches in which a sample repeats the one before counted once, so that
// frames added or cut while nothing moves, and frame times shifted, change
// nothing. A sample's pointer is its cell on a grid of kCellPixels; each of
// the kSlots slots of the signature uses its own offset of that grid, so that
// two pointers a few pixels apart fall in the same cell in most slots. The
// run's inputs are the set of its shingles: kShingle consecutive samples
// (the cell and the shingle were chosen with bench/CopyFigures: 16 px and 2
// keep a whole run's aim moved by 4 px at 0.6 to 0.8 of its inputs, while
// honest runs of one board share at most 0.39).
// Each slot keeps the least of a hash of its own over that set (MinHash), as
// 16 bits: the share of slots two signatures agree on estimates the share of
// shingles they have in common (Jaccard), and with the set sizes, the share
// of one run's shingles that the other holds.
//
// Bands of kBandRows slots are what a board indexes: a run whose signature
// shares any whole band with another's is a candidate, compared in full.
// With 30 bands of 4, a pair that agrees on half its slots is a candidate
// with a probability of 0.86, one on 70 % with 0.9999, one on 20 % with 0.05.
//
// These constants are part of the rules: a signature made under other ones
// compares as nothing (kFormat).
class InputSignature {
 public:
  static constexpr double kTickSeconds = 0.1;  // of game time
  static constexpr float kCellPixels = 16.0f;  // reference pixels
  static constexpr int kShingle = 2;
  static constexpr int kSlots = 120;
  static constexpr int kBandRows = 4;
  static constexpr int kBands = kSlots / kBandRows;
  static constexpr std::uint8_t kFormat = 1;
  // Format byte, a spare byte, the shingle count (u16), the slots (u16 each).
  static constexpr std::size_t kBytes = 4 + 2 * kSlots;
  static_assert(kBytes <= 256 && kSlots % kBandRows == 0);

  // Press bits of a tick (ORed over its frames).
  static constexpr std::uint32_t kPrimaryPress = 1u << 0;
  static constexpr std::uint32_t kTouchBegan = 1u << 1;
  static constexpr std::uint32_t kBack = 1u << 2;
  static constexpr int kKeyPressShift = 3;  // Keys::Frame::pressed from this bit

  // One frame as it was played: the game clock after it, in seconds (it
  // stands still while the time scale is 0); the pointer in reference
  // pixels; the frame's presses (the bits above); the keys held, with the
  // aim axis's side, as the caller packs them (compared for equality only).
  struct Frame {
    double clock = 0.0;
    platform::Vec2 pointer;
    std::uint32_t presses = 0;
    std::uint32_t held = 0;
  };

  // Samples the frames of a run, in order, and makes its signature.
  class Builder {
   public:
    void add(const Frame& frame);
    // The signature of everything added (kBytes).
    std::string finish() const;
    std::size_t samples() const { return samples_.size(); }

   private:
    struct Sample {
      platform::Vec2 pointer;
      std::uint32_t presses;
      std::uint32_t held;
    };
    std::vector<Sample> samples_;
    std::uint32_t presses_ = 0;  // since the last sample
    std::uint64_t nextTick_ = 1;
  };

  // A signature as lowercase hex, and back (none unless it is exactly a
  // valid signature's hex).
  static std::string toHex(std::string_view signature);
  static std::optional<std::string> fromHex(std::string_view hex);
  // Whether bytes is a signature of this format.
  static bool valid(std::string_view signature);
  // The estimated share (0 to 1) of run a's shingles that run b holds; none
  // when either is not a valid signature.
  static std::optional<double> shareOf(std::string_view a, std::string_view b);
  // The index keys of a signature: one per band, the band's number in the
  // top bits, so that equal keys are equal bands. Empty when not valid.
  static std::vector<std::int64_t> bandKeys(std::string_view signature);
};

}  // namespace game
