/*
 * Reduces a run's input to a fixed-size signature and compares two signatures without the runs.
 * Builder::add turns frames into one sample per tick, and finish hashes those samples once per
 * slot, keeping the least hash of each. shareOf then counts equal slots, while bandKeys packs
 * groups of slots into integers for an index lookup. Both read the byte layout that finish writes,
 * and both refuse a signature that valid() turns down.
 */
#include "daily/InputSignature.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

// splitmix64's finaliser: every input bit reaches every output bit.
constexpr std::uint64_t mix(std::uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The order of the arguments matters: v is mixed before it meets h, so the same tokens in another
// order give another hash.
constexpr std::uint64_t combine(std::uint64_t h, std::uint64_t v) { return mix(h ^ mix(v)); }

// The grid offset of a slot, in 0..kCellPixels, from its number alone.
float offsetOf(int slot, int axis) {
  // slot * 2 + axis is different for each slot and axis, so x and y get separate offsets. The
  // result moves in steps of 1/64 pixel and stays below 16.
  const std::uint64_t bits = mix(static_cast<std::uint64_t>(slot) * 2 + axis + 0x51a7);
  return static_cast<float>(bits % 1024) / 1024.0f * InputSignature::kCellPixels;
}

std::int64_t cell(float pixels, float offset) {
  // A NaN or a far-off pointer is one cell, not undefined behaviour.
  if (!std::isfinite(pixels)) return std::numeric_limits<std::int32_t>::min();
  // With offset 5, pointers at 100 and 104 both land in cell 6 (105 / 16 and 109 / 16). With
  // offset 10 they part, into cells 6 and 7. The clamp keeps the later cast in range.
  const float c =
      std::floor((std::clamp(pixels, -1e6f, 1e6f) + offset) / InputSignature::kCellPixels);
  return static_cast<std::int64_t>(c);
}

std::uint16_t u16At(std::string_view s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                    (static_cast<unsigned char>(s[at + 1]) << 8));
}

void putU16(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xff);
  s[at + 1] = static_cast<char>(v >> 8);
}

constexpr std::size_t kSlotsAt = 4;

}  // namespace

void InputSignature::Builder::add(const Frame& f) {
  // Presses pile up here until a tick takes them, so a press in a frame that reaches no tick still
  // shows in the next sample.
  presses_ |= f.presses;
  // The first frame at or past each tick gives that tick's sample; a frame
  // that spans several ticks gives each of them its pointer.
  while (f.clock + 1e-9 >= static_cast<double>(nextTick_) * kTickSeconds) {
    // When one frame spans several ticks, only the first of its samples carries the presses. A
    // clock going from 0.05 to 0.32 yields ticks 1, 2 and 3, the last two with none.
    samples_.push_back({f.pointer, presses_, f.held});
    presses_ = 0;
    ++nextTick_;
  }
}

std::string InputSignature::Builder::finish() const {
  std::string out(kBytes, '\0');
  out[0] = static_cast<char>(kFormat);
  std::vector<std::uint64_t> tokens;
  tokens.reserve(samples_.size());
  std::vector<std::uint64_t> shingles;
  for (int slot = 0; slot < kSlots; ++slot) {
    const float ox = offsetOf(slot, 0), oy = offsetOf(slot, 1);
    tokens.clear();
    for (const Sample& s : samples_) {
      std::uint64_t t = combine(static_cast<std::uint64_t>(cell(s.pointer.x, ox)),
                                static_cast<std::uint64_t>(cell(s.pointer.y, oy)));
      t = combine(t, (static_cast<std::uint64_t>(s.held) << 32) | s.presses);
      // A sample like the one before adds nothing: how long the input
      // stayed is not compared.
      if (tokens.empty() || tokens.back() != t) tokens.push_back(t);
    }
    // A run with no samples still gets one token, so the loop below runs and the slots hold a real
    // minimum.
    if (tokens.empty()) tokens.push_back(0);
    const std::uint64_t seed = mix(0x5eedull + static_cast<std::uint64_t>(slot));
    // A run with a single token is shingled at width 1; at width 2 it would have no shingles at
    // all.
    const std::size_t width = std::min<std::size_t>(kShingle, tokens.size());
    std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
    if (slot == 0) shingles.clear();
    for (std::size_t i = 0; i + width <= tokens.size(); ++i) {
      std::uint64_t h = 0;
      for (std::size_t k = 0; k < width; ++k) h = combine(h, tokens[i + k]);
      // The set size is taken from slot 0's grid alone; another slot's offset could give a
      // slightly different count.
      if (slot == 0) shingles.push_back(h);
      // The seed gives each slot its own ordering of the shingles. Duplicates cannot change a
      // minimum, so only the count below needs them removed.
      least = std::min(least, mix(h ^ seed));
    }
    putU16(out, kSlotsAt + 2 * static_cast<std::size_t>(slot),
           static_cast<std::uint16_t>(least >> 48));
  }
  std::sort(shingles.begin(), shingles.end());
  const auto distinct =
      static_cast<std::size_t>(std::unique(shingles.begin(), shingles.end()) - shingles.begin());
  // The count saturates at 65535 instead of wrapping to a small number, which would distort
  // shareOf.
  putU16(out, 2, static_cast<std::uint16_t>(std::min<std::size_t>(distinct, 0xffff)));
  return out;
}

std::string InputSignature::toHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::optional<std::string> InputSignature::fromHex(std::string_view hex) {
  if (hex.size() != 2 * kBytes) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out(kBytes, '\0');
  for (std::size_t i = 0; i < kBytes; ++i) {
    const int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<char>(hi * 16 + lo);
  }
  if (!valid(out)) return std::nullopt;
  return out;
}

bool InputSignature::valid(std::string_view s) {
  return s.size() == kBytes && static_cast<std::uint8_t>(s[0]) == kFormat;
}

std::optional<double> InputSignature::shareOf(std::string_view a, std::string_view b) {
  if (!valid(a) || !valid(b)) return std::nullopt;
  int same = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const std::size_t at = kSlotsAt + 2 * static_cast<std::size_t>(slot);
    same += u16At(a, at) == u16At(b, at);
  }
  const double j = static_cast<double>(same) / kSlots;  // Jaccard, estimated
  // Example: 60 equal slots give j = 0.5; with na = 100 and nb = 200 the result is 0.5 * 300 /
  // (1.5 * 100) = 1, so b holds all of a. Swapping the arguments gives 0.5. The floor of 1 avoids
  // dividing by zero.
  const double na = std::max<double>(1, u16At(a, 2)), nb = std::max<double>(1, u16At(b, 2));
  // |A ∩ B| = J (|A| + |B|) / (1 + J); the share of A's is that over |A|.
  return std::clamp(j * (na + nb) / ((1.0 + j) * na), 0.0, 1.0);
}

std::vector<std::int64_t> InputSignature::bandKeys(std::string_view s) {
  std::vector<std::int64_t> keys;
  if (!valid(s)) return keys;
  keys.reserve(kBands);
  for (int band = 0; band < kBands; ++band) {
    std::uint64_t v = 0;
    // Four 16-bit slots fill v exactly; band 2 takes slots 8 to 11.
    for (int row = 0; row < kBandRows; ++row)
      v = (v << 16) | u16At(s, kSlotsAt + 2 * static_cast<std::size_t>(band * kBandRows + row));
    // The band number, at most 29, sits above 57 bits of hash and leaves the sign bit clear, so
    // keys are never negative.
    keys.push_back(
        static_cast<std::int64_t>((static_cast<std::uint64_t>(band) << 57) | (mix(v) >> 7)));
  }
  return keys;
}

}  // namespace game
