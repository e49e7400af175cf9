/*
 * Reads the front of a replay file and adds up its frames' times without building any frames.
 * read() tests the magic and version, leaves out the trailing check bytes without verifying them,
 * steps through the run's start and keeps a view of the frame records. seconds() then walks that
 * view, and skipRecord() passes over each record's parts in the order they lie in the file. A
 * failed read leaves the Reader at its end answering 0, so several values can be read before ok()
 * is tested once.
 */
#include "replay/ReplayHeader.hpp"

#include <cmath>
#include <cstring>

#include "replay/ReplayWire.hpp"

namespace replay {
namespace {

using Reader = ReplayWire::Reader;

constexpr std::uint8_t kVersion = ReplayWire::kVersion;
constexpr std::uint64_t kMaxTouches = ReplayWire::kMaxTouches;
constexpr std::uint64_t kMaxTextBytes = ReplayWire::kMaxTextBytes;

// A length past the end fails the reader; a varint that fails gives 0, so nothing more is skipped.
void skipString(Reader& r) { r.skip(r.varint()); }

// Steps over one frame record's parts but its frame time, which it reads
// into dt; false when the record is malformed.
bool skipRecord(Reader& r, std::uint8_t flags, float& dt) {
  if (flags & ReplayWire::kEmptyRun) return false;  // only ever alone
  // Each time is stored against the one before, so dt must carry over between records. The other
  // deltas are read against 0 because only their length matters here.
  if (flags & ReplayWire::kDt) dt = r.f32Delta(dt);
  if (flags & ReplayWire::kPointer) {
    r.f32Delta(0.0f);
    r.f32Delta(0.0f);
  }
  if (flags & ReplayWire::kTouches) {
    const std::uint64_t n = r.varint();
    if (n == 0 || n > kMaxTouches) return false;
    for (std::uint64_t i = 0; i < n && r.ok(); ++i) {
      r.zigzag();
      r.u8();
      r.f32Delta(0.0f);
      r.f32Delta(0.0f);
    }
  }
  if (flags & ReplayWire::kButtons) r.u8();
  if (flags & ReplayWire::kKeys) {
    r.varint();
    r.varint();
    r.f32Delta(0.0f);
  }
  if (flags & ReplayWire::kReward) {
    const std::uint64_t n = r.varint();
    if (n > kMaxTextBytes) return false;
    r.skip(n);
    r.u64();
  }
  if (flags & ReplayWire::kScreen) {
    r.u32();
    r.u32();
  }
  return r.ok();
}

}  // namespace

std::optional<ReplayHeader> ReplayHeader::read(std::string_view bytes, std::string& error) {
  if (bytes.size() < 5 || std::memcmp(bytes.data(), ReplayWire::kMagic, 4) != 0) {
    error = "not a replay file";
    return std::nullopt;
  }
  const auto version = static_cast<std::uint8_t>(bytes[4]);
  if (version != kVersion && version != ReplayWire::kFirstVersion) {
    error = "replay version " + std::to_string(version) + " is not supported";
    return std::nullopt;
  }
  if (bytes.size() < 5 + ReplayWire::kCheckBytes) {
    error = "the replay file is truncated";
    return std::nullopt;
  }
  Reader r(bytes.substr(5, bytes.size() - 5 - ReplayWire::kCheckBytes));
  ReplayHeader h;
  h.rules_ = version == ReplayWire::kFirstVersion ? ReplayWire::kFirstRules : r.u32();
  h.seed_ = r.u64();
  r.skip(4 + 8 + 8 + 8);  // the clocks: time scale, clock, unscaled clock, accumulator
  r.zigzag();             // the frame number the run starts from
  skipString(r);          // the game-wide record
  // A presence byte each, with a string after it only when the byte is not 0.
  for (int optional = 0; optional < 2; ++optional)  // the save file and the settings
    if (r.u8()) skipString(r);
  h.frameCount_ = r.varint();
  if (!r.ok()) {
    error = "the replay file's header is damaged";
    return std::nullopt;
  }
  // r counts from file byte 5: a header that ends at position 60 puts the first frame record at
  // byte 65.
  const std::size_t start = 5 + r.position();
  h.frames_ = bytes.substr(start, bytes.size() - ReplayWire::kCheckBytes - start);
  return h;
}

std::optional<double> ReplayHeader::seconds() const {
  Reader r(frames_);
  double sum = 0.0;
  float dt = 0.0f;
  for (std::uint64_t produced = 0; produced < frameCount_;) {
    const std::uint8_t flags = r.u8();
    if (!r.ok()) return std::nullopt;
    if (flags == ReplayWire::kEmptyRun) {
      const std::uint64_t n = r.varint();
      // Compared with the frames left, so a huge n cannot overflow a sum: after 90 of 100 frames,
      // a run of 11 is refused.
      if (!r.ok() || n == 0 || n > frameCount_ - produced) return std::nullopt;
      // One addition a frame, as a frame-by-frame sum makes it.
      for (std::uint64_t i = 0; i < n; ++i) sum += dt;
      produced += n;
      continue;
    }
    if (!skipRecord(r, flags, dt)) return std::nullopt;
    sum += dt;
    ++produced;
  }
  return sum;
}

std::optional<std::string> ReplayHeader::beyond(std::uint64_t maxFrames, double maxSeconds) const {
  if (frameCount_ > maxFrames)
    return std::to_string(frameCount_) + " frames, at most " + std::to_string(maxFrames);
  const std::optional<double> played = seconds();
  // Rounded up, so 600.2 seconds against 600 reads as 601, not as equal to the limit.
  if (played && *played > maxSeconds)
    return std::to_string(static_cast<long long>(std::ceil(*played))) +
           " seconds of play, at most " + std::to_string(static_cast<long long>(maxSeconds));
  return std::nullopt;
}

}  // namespace replay
