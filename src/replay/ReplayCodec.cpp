/*
 * Turns a recorded run into replay bytes and back, and refuses bytes whose check, ranges or rules
 * number do not fit. FrameEncoder compares each frame with the one before and stores only the
 * changes, folding stretches of like frames into a count; FrameDecoder replays those changes in
 * the same order, so writer and reader must stay mirror images, section by section. encode() puts
 * a header before the frame bytes and a checksum after them. decode() verifies the checksum first,
 * then the header, then walks through the frames, and compares the rules version last.
 */
#include "replay/ReplayCodec.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/storage/FileStore.hpp"
#include "replay/ReplayWire.hpp"
#include "state/GameState.hpp"
#include "state/StateFields.hpp"

namespace replay {
namespace {

constexpr const char (&kMagic)[4] = ReplayWire::kMagic;
// The older of the two formats decode() accepts. Its header has no rules number, so kFirstRules
// stands in for it.
constexpr std::uint8_t kFirstVersion = ReplayWire::kFirstVersion;
constexpr std::uint32_t kFirstRules = ReplayWire::kFirstRules;
using Reader = ReplayWire::Reader;
std::uint64_t fnv1a(std::string_view bytes) { return ReplayWire::fnv1a(bytes); }

// The ranges a recorded run can hold. Anything outside them was not made by
// the game: refused before it plays, so no value can overflow a clock, index
// a table or hand the physics a number it cannot use.
constexpr double kMaxClock = 1e9;  // seconds: decades of play
// The frame number a run may start from: room left for the most frames a
// replay holds, so the engine's count (a long: 32 bits in the browser) never
// overflows while it plays.
constexpr long kMaxStartFrame =
    std::numeric_limits<long>::max() - static_cast<long>(ReplayCodec::kMaxFrames);
constexpr float kMaxTimeScale = 100.0f;  // the game sets 0 and 1
constexpr float kMaxFrameTime = 1.0f;    // seconds, before the engine's cap
constexpr float kMaxPixels = 1e6f;       // pointer and touch positions
constexpr float kMaxScreen = 1e5f;       // window size in pixels
constexpr std::uint64_t kMaxTouches = ReplayWire::kMaxTouches;
constexpr std::uint64_t kMaxTextBytes = ReplayWire::kMaxTextBytes;
constexpr float kMaxRecordFloat = 1e6f;  // the record's floats (budget growth)
constexpr std::int32_t kColumns = 12;    // the field's columns (spawn positions)

// Both ends count as inside, and NaN and the infinities are refused. A float argument widens to
// double exactly: 0.001f becomes about 0.00100000005, so it still passes a lower bound of 1e-3.
bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Flags of a frame record's first byte: each one set announces a section that follows. kEmptyRun
// is the exception: it stands alone in its byte and is followed by a count of like frames.
constexpr auto kDt = ReplayWire::kDt, kPointer = ReplayWire::kPointer,
               kTouches = ReplayWire::kTouches, kButtons = ReplayWire::kButtons,
               kKeys = ReplayWire::kKeys, kReward = ReplayWire::kReward,
               kScreen = ReplayWire::kScreen, kEmptyRun = ReplayWire::kEmptyRun;

// Appends values to a string it does not own, which must outlive it. Integers go out lowest byte
// first by shifting, so the bytes do not depend on the machine's own byte order.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Seven bits a byte, lowest first, the top bit set while more follow. 300 is written as 0xAC
  // 0x02: the low seven bits 0x2C with the top bit added, then 300 >> 7 = 2. Values below 128 take
  // one byte.
  void varint(std::uint64_t v) {
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
  }
  // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. Without it -1 would be a varint of ten bytes.
  void zigzag(std::int64_t v) {
    varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
  // A float close to the one before shares its high bits: the XOR is small.
  void f32Delta(float v, float before) {
    // Equal floats give 0, a single byte; 0x3F800001 after 0x3F800000 gives 1, also a single byte.
    // A changed sign sets bit 31 and costs five bytes. The reader needs the very same `before` to
    // undo the XOR.
    varint(std::bit_cast<std::uint32_t>(v) ^ std::bit_cast<std::uint32_t>(before));
  }
  void string(std::string_view s) {
    varint(s.size());
    out_.append(s);
  }
  std::string& bytes() { return out_; }

 private:
  std::string& out_;
};

// Writes the record's fields in the order StateFields::visit hands them over. The names are
// ignored and not stored, so a changed order or type of field changes the format, and StateReader
// must have an overload that matches each one here.
struct StateWriter {
  Writer& w;
  void operator()(std::string_view, std::int32_t& v) { w.u32(static_cast<std::uint32_t>(v)); }
  void operator()(std::string_view, float& v) { w.f32(v); }
  void operator()(std::string_view, bool& v) { w.u8(v ? 1 : 0); }
  void operator()(std::string_view, std::optional<std::string>& v) {
    w.u8(v ? 1 : 0);
    if (v) w.string(*v);
  }
  template <std::size_t N>
  void operator()(std::string_view, std::array<float, N>& values) {
    for (float& v : values) w.f32(v);
  }
};

// Reads the record's value fields, each checked against what the game can
// hold in it; a value out of range fails the reader.
struct StateReader {
  Reader& r;
  // Any 32 bits are accepted here; the integers that serve as column numbers are checked
  // afterwards in recordInRange().
  void operator()(std::string_view, std::int32_t& v) { v = static_cast<std::int32_t>(r.u32()); }
  void operator()(std::string_view, float& v) {
    v = r.f32();
    if (!within(v, -kMaxRecordFloat, kMaxRecordFloat)) r.fail();
  }
  void operator()(std::string_view, bool& v) { v = r.flag(); }
  void operator()(std::string_view, std::optional<std::string>& v) {
    if (r.flag())
      v = r.string(kMaxTextBytes);
    else
      v.reset();
  }
  template <std::size_t N>
  void operator()(std::string_view, std::array<float, N>& values) {
    // Seconds between two shots: a zero would fire every frame.
    for (float& v : values) {
      v = r.f32();
      if (!within(v, 1e-3, 1.0)) r.fail();
    }
  }
};

// What the field-by-field check cannot see: values that index or scale.
bool recordInRange(const game::GameState& g) {
  // Columns count from 0, so 0 to 11 pass and 12 is refused.
  auto column = [](std::int32_t c) { return c >= 0 && c < kColumns; };
  return column(g.DeployShapes.spawnPositionForBigShape) &&
         column(g.DeployShapes.spawnPositionForPowerUp) &&
         within(g.BallMovement.multiplier, 1e-3, 100.0);
}

// Packs the four switches into bits 0 to 3: a press that begins and is held in the same frame
// gives 1 | 2 = 3. setButtons() takes them apart and must use the same bits.
std::uint8_t buttons(const platform::InputFrame& f) {
  return static_cast<std::uint8_t>(f.primaryBegan | f.primaryDown << 1 | f.primaryReleased << 2 |
                                   f.back << 3);
}

void setButtons(platform::InputFrame& f, std::uint8_t b) {
  f.primaryBegan = b & 1;
  f.primaryDown = b & 2;
  f.primaryReleased = b & 4;
  f.back = b & 8;
}

// Compares bits, not values, so that playback gets exactly what was recorded: 0.0f and -0.0f count
// as different although == calls them equal, and a NaN equals itself when its bits match.
bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// What a frame carries beyond "like the one before".
std::uint8_t flagsOf(const ReplayFrame& f, const ReplayFrame& before) {
  std::uint8_t flags = 0;
  if (!sameBits(f.dt, before.dt)) flags |= kDt;
  if (!sameBits(f.input.pointer.x, before.input.pointer.x) ||
      !sameBits(f.input.pointer.y, before.input.pointer.y))
    flags |= kPointer;
  // Touches are not compared with the frame before, because they do not carry over: a frame that
  // has some lists them in full, and a frame without the flag has none. A finger held still
  // therefore costs a record each frame.
  if (!f.input.touches.empty()) flags |= kTouches;
  if (buttons(f.input) != buttons(before.input)) flags |= kButtons;
  const auto& k = f.input.keys;
  const auto& kb = before.input.keys;
  if (k.held != kb.held || k.pressed != kb.pressed || !sameBits(k.aimAxis, kb.aimAxis))
    flags |= kKeys;
  // A reward belongs to one frame only, so it too is written whenever present and never inherited.
  if (f.reward) flags |= kReward;
  if (!sameBits(f.screen.x, before.screen.x) || !sameBits(f.screen.y, before.screen.y))
    flags |= kScreen;
  return flags;
}

// The sections follow in a fixed order without lengths or tags, so readFrame() must read them in
// the same order. The pointer comes before the touches because the touches are stored relative to
// it.
void writeFrame(Writer& w, const ReplayFrame& f, const ReplayFrame& before, std::uint8_t flags) {
  w.u8(flags);
  if (flags & kDt) w.f32Delta(f.dt, before.dt);
  const platform::Vec2 p = f.input.pointer;
  if (flags & kPointer) {
    w.f32Delta(p.x, before.input.pointer.x);
    w.f32Delta(p.y, before.input.pointer.y);
  }
  if (flags & kTouches) {
    w.varint(f.input.touches.size());
    for (const platform::Touch& t : f.input.touches) {
      w.zigzag(t.fingerId);
      w.u8(static_cast<std::uint8_t>(t.phase));
      // Measured from this frame's pointer, not from the finger's last position. A touch exactly
      // at the pointer costs one byte for each coordinate.
      w.f32Delta(t.position.x, p.x);
      w.f32Delta(t.position.y, p.y);
    }
  }
  if (flags & kButtons) w.u8(buttons(f.input));
  if (flags & kKeys) {
    w.varint(f.input.keys.held);
    w.varint(f.input.keys.pressed);
    w.f32Delta(f.input.keys.aimAxis, before.input.keys.aimAxis);
  }
  if (flags & kReward) {
    w.string(f.reward->type);
    w.f64(f.reward->amount);
  }
  if (flags & kScreen) {
    w.f32(f.screen.x);
    w.f32(f.screen.y);
  }
}

// Reads one frame's changes over `before`; false on bad data.
bool pixels(platform::Vec2 p) {
  return within(p.x, -kMaxPixels, kMaxPixels) && within(p.y, -kMaxPixels, kMaxPixels);
}

// Reads one frame's changes over `before` into f (whose touch storage is
// reused); false on bad data or a value out of range.
bool readFrame(Reader& r, std::uint8_t flags, const ReplayFrame& before, ReplayFrame& f) {
  f.dt = before.dt;
  f.screen = before.screen;
  // The touch list is moved out before the assignment below and put back empty afterwards, so its
  // allocated storage survives from frame to frame instead of being replaced by the copy's.
  f.input.touches.clear();
  {
    // Everything but the touches carries over.
    std::vector<platform::Touch> keep = std::move(f.input.touches);
    f.input = before.input;
    keep.clear();
    f.input.touches = std::move(keep);
  }
  f.reward.reset();
  if (flags & kDt) {
    f.dt = r.f32Delta(before.dt);
    if (!within(f.dt, 0.0, kMaxFrameTime)) return false;
  }
  if (flags & kPointer) {
    f.input.pointer.x = r.f32Delta(before.input.pointer.x);
    f.input.pointer.y = r.f32Delta(before.input.pointer.y);
    if (!pixels(f.input.pointer)) return false;
  }
  if (flags & kTouches) {
    const std::uint64_t n = r.varint();
    // The encoder sets kTouches only when there are touches, so a count of zero is refused as well
    // as one that is too large.
    if (n == 0 || n > kMaxTouches) return false;
    const platform::Vec2 p = f.input.pointer;
    // The test of r.ok() ends the loop once the bytes run out, so a large count in a short record
    // does not keep adding touches.
    for (std::uint64_t i = 0; i < n && r.ok(); ++i) {
      platform::Touch t;
      const std::int64_t id = r.zigzag();
      // Checked while still 64 bits wide: the cast to int would otherwise turn an oversized number
      // into a different finger.
      if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
        return false;
      t.fingerId = static_cast<int>(id);
      const std::uint8_t phase = r.u8();
      // Canceled is taken as the highest phase. A phase added after it in the enum would be
      // refused here until this limit is moved.
      if (phase > static_cast<std::uint8_t>(platform::TouchPhase::Canceled)) return false;
      t.phase = static_cast<platform::TouchPhase>(phase);
      t.position.x = r.f32Delta(p.x);
      t.position.y = r.f32Delta(p.y);
      if (!pixels(t.position)) return false;
      f.input.touches.push_back(t);
    }
  }
  if (flags & kButtons) {
    const std::uint8_t b = r.u8();
    // Only four bits have a meaning, so 15, with all switches on, is the largest valid byte.
    if (b > 15) return false;
    setButtons(f.input, b);
  }
  if (flags & kKeys) {
    // The two initializers run from left to right, so held is read before pressed, as writeFrame()
    // wrote them.
    const std::uint64_t held = r.varint(), pressed = r.varint();
    if (held > 0xffff || pressed > 0xffff) return false;
    f.input.keys.held = static_cast<platform::Keys::Mask>(held);
    f.input.keys.pressed = static_cast<platform::Keys::Mask>(pressed);
    f.input.keys.aimAxis = r.f32Delta(before.input.keys.aimAxis);
    if (!within(f.input.keys.aimAxis, -1.0, 1.0)) return false;
  }
  if (flags & kReward) {
    platform::AdReward reward;
    reward.type = r.string(kMaxTextBytes);
    reward.amount = r.f64();
    if (!std::isfinite(reward.amount)) return false;
    f.reward = std::move(reward);
  }
  if (flags & kScreen) {
    f.screen.x = r.f32();
    f.screen.y = r.f32();
    if (!within(f.screen.x, 1.0, kMaxScreen) || !within(f.screen.y, 1.0, kMaxScreen)) return false;
  }
  // Catches a record cut short in any section, including those whose values happened to pass their
  // range checks.
  return r.ok();
}

void optionalString(Writer& w, const std::optional<std::string>& s) {
  w.u8(s ? 1 : 0);
  if (s) w.string(*s);
}

std::optional<std::string> optionalString(Reader& r) {
  if (!r.u8()) return std::nullopt;
  return r.string();
}

// The header's clocks as the engine could have left them.
bool clocksInRange(const platform::Time::State& t) {
  return within(t.timeScale, 0.0, kMaxTimeScale) && within(t.clock, 0.0, kMaxClock) &&
         within(t.unscaledClock, 0.0, kMaxClock) && within(t.accumulator, 0.0, 1.0) &&
         t.frameCount >= 0 && t.frameCount <= kMaxStartFrame;
}

// Expects rules that differ from this game's: whatever is not newer is described as older, so
// equal numbers would get a wrong message.
std::string rulesRefusal(std::uint32_t rules) {
  const std::string theirs = std::to_string(rules), ours = std::to_string(game::kRulesVersion);
  if (rules > game::kRulesVersion)
    return "the replay was played under rules version " + theirs + ", newer than this game's " +
           ours + ": update the game";
  return "the replay was played under rules version " + theirs +
         " of an older game; this one plays rules version " + ours;
}

}  // namespace

// Decodes the whole run on every call, one step for each frame, so a caller that needs the sum
// often should keep it. If the frame bytes are damaged, the sum covers the frames before the
// damage.
double Replay::seconds() const {
  double sum = 0.0;
  ReplayCodec::FrameDecoder frames(*this);
  ReplayFrame f;
  while (frames.next(f)) sum += f.dt;
  return sum;
}

std::string ReplayCodec::encodeState(const game::GameState& state) {
  std::string out;
  Writer w(out);
  // The visitor takes its fields by non-const reference, since StateReader assigns through them,
  // so a const record has to be copied first.
  game::GameState copy = state;
  game::StateFields::visit(copy, StateWriter{w});
  return out;
}

// Like frames are only counted until a different one arrives; the run is then written ahead of
// that frame's record. Three like frames followed by a new dt give kEmptyRun, 3, kDt and the XOR
// of the two times.
void ReplayCodec::FrameEncoder::add(const ReplayFrame& frame) {
  ++count_;
  const std::uint8_t flags = flagsOf(frame, before_);
  // before_ can stay as it is here: everything that carries over has the same bits in this frame.
  if (flags == 0) {
    ++emptyRun_;
    return;
  }
  Writer w(bytes_);
  if (emptyRun_ > 0) {
    w.u8(kEmptyRun);
    w.varint(emptyRun_);
    emptyRun_ = 0;
  }
  writeFrame(w, frame, before_, flags);
  before_ = frame;
  before_.input.touches.shrink_to_fit();
}

// Writes the pending run into the replay's copy and leaves the encoder untouched, so a recording
// can be saved midway and go on. Writing it into bytes_ as well would count that run twice at the
// next save.
void ReplayCodec::FrameEncoder::finishInto(Replay& replay) const {
  replay.frameBytes = bytes_;
  Writer w(replay.frameBytes);
  if (emptyRun_ > 0) {
    w.u8(kEmptyRun);
    w.varint(emptyRun_);
  }
  replay.frameCount = count_;
}

ReplayCodec::FrameDecoder::FrameDecoder(const Replay& replay)
    : bytes_(replay.frameBytes), count_(replay.frameCount) {}

// Yields the next frame, either from a run already opened or from the next record. False means the
// end or damage; damage is remembered, so later calls fail too. After false, f may be partly
// overwritten and must not be used.
bool ReplayCodec::FrameDecoder::next(ReplayFrame& f) {
  if (damaged_ || produced_ >= count_) return false;
  if (sameLeft_ > 0) {
    // A frame like the one before, with nothing new in it.
    --sameLeft_;
    ++produced_;
    f.dt = before_.dt;
    f.screen = before_.screen;
    std::vector<platform::Touch> keep = std::move(f.input.touches);
    f.input = before_.input;
    keep.clear();
    f.input.touches = std::move(keep);
    f.reward.reset();
    return true;
  }
  Reader r(bytes_.substr(pos_));
  const std::uint8_t flags = r.u8();
  bool ok = r.ok();
  if (ok && flags == kEmptyRun) {
    const std::uint64_t n = r.varint();
    // A run may not reach past the claimed number of frames: with 10 claimed and 7 produced, 3 is
    // accepted and 4 is refused. An empty run is refused as well, so sameLeft_ is above zero for
    // the call below.
    ok = r.ok() && n > 0 && n <= count_ - produced_;
    if (ok) {
      pos_ += r.position();
      sameLeft_ = n;
      // Goes only one level deep, since sameLeft_ is now set and the branch above returns the
      // run's first frame.
      return next(f);
    }
  } else if (ok) {
    // kEmptyRun mixed with other flags is damage. A byte of zero, which the encoder never writes,
    // decodes as one like frame.
    ok = !(flags & kEmptyRun) && readFrame(r, flags, before_, f);
  }
  if (!ok) {
    damaged_ = true;
    return false;
  }
  // Moves on only after a good record, because each call opens a new reader at pos_ and
  // r.position() counts from there.
  pos_ += r.position();
  before_.dt = f.dt;
  before_.screen = f.screen;
  before_.input = f.input;
  // Touches end with their frame. before_ holds only what carries over, so a frame from a run
  // starts without them.
  before_.input.touches.clear();
  ++produced_;
  return true;
}

bool ReplayCodec::FrameDecoder::skipToEnd() {
  ReplayFrame scratch;
  for (;;) {
    // Skips the rest of an open run at once. A run of 1,000 is one frame from next() and then 999
    // added here, which cannot pass count_ because next() checked the run's length.
    produced_ += sameLeft_;
    sameLeft_ = 0;
    if (!next(scratch)) return !damaged_;
  }
}

bool ReplayCodec::decodeState(std::string_view bytes, game::GameState& state) {
  Reader r(bytes);
  // Fields are read into a copy, so a refusal leaves the caller's record unchanged. Fields the
  // visitor does not cover keep the values the caller had.
  game::GameState copy = state;
  game::StateFields::visit(copy, StateReader{r});
  // Leftover bytes are refused too: they mean the record was written with a different set of
  // fields.
  if (!r.ok() || !r.atEnd() || !recordInRange(copy)) return false;
  state = copy;
  return true;
}

// The rules number must stay right after the version byte, where rulesOf() looks for it. The
// header's other fields can be moved only together with the reads in decode().
std::string ReplayCodec::encode(const Replay& replay) {
  std::string out;
  Writer w(out);
  for (char c : kMagic) w.u8(static_cast<std::uint8_t>(c));
  w.u8(kVersion);
  w.u32(replay.rules);
  w.u64(replay.seed);
  w.f32(replay.time.timeScale);
  w.f64(replay.time.clock);
  w.f64(replay.time.unscaledClock);
  w.f64(replay.time.accumulator);
  w.zigzag(replay.time.frameCount);
  w.string(replay.state);
  optionalString(w, replay.save);
  optionalString(w, replay.settings);
  w.varint(replay.frameCount);
  // No length is stored for the frames: decode() takes everything between the header and the final
  // eight bytes.
  out += replay.frameBytes;
  // The sum is taken before its own eight bytes are appended, so it covers all that precedes it,
  // magic and version included.
  w.u64(fnv1a(out));
  return out;
}

// Only the header fields of `start` matter here; its frames and frame count are replaced by the
// encoder's in a copy.
std::string ReplayCodec::encode(const Replay& start, const FrameEncoder& frames) {
  Replay r = start;
  frames.finishInto(r);
  return encode(r);
}

bool ReplayCodec::writeBytes(const std::string& bytes, const std::filesystem::path& path,
                             std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // One test is enough for opening, writing and closing, as a stream keeps its failure state. It
  // has to come after close(), which flushes the last buffered bytes and may be the first to fail.
  if (!out) {
    error = "cannot write replay file '" + path.string() + "'";
    return false;
  }
  return true;
}

std::optional<Replay> ReplayCodec::decode(std::string_view bytes, std::string& error) {
  if (bytes.size() < 5 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
    error = "not a replay file";
    return std::nullopt;
  }
  const std::uint8_t version = static_cast<std::uint8_t>(bytes[4]);
  if (version != kVersion && version != kFirstVersion) {
    error = "replay version " + std::to_string(version) +
            " is not supported (this build reads versions " + std::to_string(kFirstVersion) +
            " and " + std::to_string(kVersion) + ")";
    return std::nullopt;
  }
  // Thirteen is the magic (4), the version (1) and the check (8). Anything shorter would make the
  // subtraction below wrap around or leave no byte 5 to start reading from.
  if (bytes.size() < 13) {
    error = "the replay file is truncated";
    return std::nullopt;
  }
  if (bytes.size() > kMaxFileBytes) {
    error = "the replay file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader check(bytes.substr(bytes.size() - 8));
  if (check.u64() != fnv1a(body)) {
    error = "the replay file is damaged (its check does not match)";
    return std::nullopt;
  }
  Reader r(body.substr(5));
  Replay replay;
  // In the first format the seed follows the version directly, so reading a rules number there
  // would shift every later field by four bytes.
  replay.rules = version == kFirstVersion ? kFirstRules : r.u32();
  replay.seed = r.u64();
  replay.time.timeScale = r.f32();
  replay.time.clock = r.f64();
  replay.time.unscaledClock = r.f64();
  replay.time.accumulator = r.f64();
  // Held in 64 bits until its range is checked, because long may have only 32 bits and the cast
  // could change the number unnoticed.
  const std::int64_t frameCount = r.zigzag();
  replay.state = r.string();
  replay.save = optionalString(r);
  replay.settings = optionalString(r);
  replay.frameCount = r.varint();
  game::GameState probe;
  // One test covers all the reads above, since the reader remembers a failure; none of the values
  // may be relied on before it.
  if (!r.ok()) {
    error = "the replay file's header is damaged";
    return std::nullopt;
  }
  if (frameCount < 0 || frameCount > kMaxStartFrame) {
    error = "the replay file's header is out of range (frame number " + std::to_string(frameCount) +
            ")";
    return std::nullopt;
  }
  replay.time.frameCount = static_cast<long>(frameCount);
  if (!clocksInRange(replay.time)) {
    error = "the replay file's header is out of range (its clocks)";
    return std::nullopt;
  }
  // The probe is thrown away. The replay keeps the record as bytes, now known to decode.
  if (!decodeState(replay.state, probe)) {
    error = "the replay file's header is damaged (the game-wide record)";
    return std::nullopt;
  }
  if (replay.frameCount > kMaxFrames) {
    error = "the replay claims " + std::to_string(replay.frameCount) + " frames, more than the " +
            std::to_string(kMaxFrames) + " (24 hours at 240 Hz) a replay may hold";
    return std::nullopt;
  }
  // r began at byte 5 of the body, so its position is five short of the offset in the body.
  replay.frameBytes = std::string(body.substr(5 + r.position()));
  // One pass over the frames, so a damaged one is refused now rather than
  // in the middle of playing; runs of like frames cost one step each.
  FrameDecoder frames(replay);
  if (!frames.skipToEnd() || frames.position() != replay.frameCount) {
    error = "the replay file's frames are damaged (frame " + std::to_string(frames.position()) +
            " of " + std::to_string(replay.frameCount) + ")";
    return std::nullopt;
  }
  // Last: a damaged file says it is damaged, whatever rules it names.
  if (replay.rules != game::kRulesVersion) {
    error = rulesRefusal(replay.rules);
    return std::nullopt;
  }
  return replay;
}

// Reads only the first nine bytes and skips the checksum and all range checks, so it answers even
// for a replay whose rules decode() refuses. A number from here does not mean the file can be
// played.
std::optional<std::uint32_t> ReplayCodec::rulesOf(std::string_view bytes) {
  if (bytes.size() < 5 || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  const std::uint8_t version = static_cast<std::uint8_t>(bytes[4]);
  if (version == kFirstVersion) return kFirstRules;
  if (version != kVersion || bytes.size() < 9) return std::nullopt;
  Reader r(bytes.substr(5, 4));
  return r.u32();
}

bool ReplayCodec::write(const Replay& replay, const std::filesystem::path& path,
                        std::string& error) {
  return writeBytes(encode(replay), path, error);
}

std::optional<Replay> ReplayCodec::read(const std::filesystem::path& path, std::string& error) {
  using platform::FileStore;
  FileStore::ReadResult file = FileStore::read(path, kMaxFileBytes, FileStore::Links::Follow);
  if (file.status != FileStore::ReadStatus::Ok) {
    error = "cannot read replay file '" + path.string() +
            "': " + (file.status == FileStore::ReadStatus::Missing ? "no such file" : file.error);
    return std::nullopt;
  }
  // Looks into the file's buffer without copying. The replay holds its own strings, so it stays
  // valid when the buffer goes away on return.
  const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
  auto replay = decode(bytes, error);
  // decode() has already put its reason into error; the path is set in front of it.
  if (!replay) error = "replay file '" + path.string() + "': " + error;
  return replay;
}

}  // namespace replay
