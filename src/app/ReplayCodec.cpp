/*
 * Turns a replay into bytes and back through a Writer and a Reader that mirror each other field by
 * field, so a change to one side needs the same change on the other. Encoding feeds frames to a
 * FrameEncoder, which compares each with the last one it wrote, then puts the header in front and
 * the check behind. Decoding tests magic, version, length and check before it parses anything,
 * then rebuilds each frame over the one before. Read errors stick in the Reader, so callers may
 * read several fields and test ok() once.
 */
#include "app/ReplayCodec.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "state/GameState.hpp"
#include "state/StateFields.hpp"

namespace app {
namespace {

constexpr char kMagic[4] = {'S', 'F', 'R', 'P'};
// A replay longer than this (about 58 days at 60 frames a second) is a damaged
// count, not a run: refuse it before it asks for the memory.
constexpr std::uint64_t kMaxFrames = 300'000'000;

// The low seven bits combine freely and say which fields follow the flag byte. The values are part
// of the file format.
enum FrameFlag : std::uint8_t {
  kDt = 1,
  kPointer = 2,
  kTouches = 4,
  kButtons = 8,
  kKeys = 16,
  kReward = 32,
  kScreen = 64,
  kEmptyRun = 0x80,  // alone: a count of frames like the one before, with nothing new
};

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // Unsigned, so a byte of 0x80 or more is not sign-extended into the high bits of the hash.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Appends to a string it does not own, which must outlive it.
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
  // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
  // 0x02. Values below 128 take one byte, a full 64-bit value ten.
  void varint(std::uint64_t v) {
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
  }
  // Folds the sign into the lowest bit so small negative numbers stay short: 0, -1, 1, -2 become
  // 0, 1, 2, 3. A plain cast would make -1 a ten-byte varint.
  void zigzag(std::int64_t v) {
    varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
  // A float close to the one before shares its high bits: the XOR is small.
  void f32Delta(float v, float before) {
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

// Reads a view it does not own. After the first failure each number read gives 0 and each string
// is empty, so results mean nothing until ok() is tested.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  // Also true after a failure, since fail() moves to the end; test ok() as well.
  bool atEnd() const { return pos_ == in_.size(); }
  std::uint8_t u8() {
    if (pos_ >= in_.size()) return fail();
    return static_cast<std::uint8_t>(in_[pos_++]);
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
    return v;
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(u8()) << (8 * i);
    return v;
  }
  std::uint64_t varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = u8();
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    // Ten bytes were read and the last still asks for more: no 64-bit value is that long.
    return fail();
  }
  std::int64_t zigzag() {
    const std::uint64_t v = varint();
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  float f32() { return std::bit_cast<float>(u32()); }
  double f64() { return std::bit_cast<double>(u64()); }
  float f32Delta(float before) {
    const std::uint64_t x = varint();
    // The XOR of two floats fits 32 bits; a larger value is refused rather than cut short.
    if (x > std::numeric_limits<std::uint32_t>::max()) return static_cast<float>(fail());
    return std::bit_cast<float>(static_cast<std::uint32_t>(x) ^
                                std::bit_cast<std::uint32_t>(before));
  }
  std::string string() {
    const std::uint64_t n = varint();
    // Compared with what is left, not as pos_ + n, which a huge n could overflow.
    if (!ok_ || n > in_.size() - pos_) return fail(), std::string();
    std::string s(in_.substr(pos_, n));
    pos_ += n;
    return s;
  }

 private:
  // Moving to the end makes later reads fail too, so no loop goes on with misplaced bytes.
  std::uint8_t fail() {
    ok_ = false;
    pos_ = in_.size();
    return 0;
  }
  std::string_view in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// The field names are ignored and not stored: the bytes depend only on the order and types
// StateFields::visit gives. Adding, removing or reordering fields there changes what older state
// bytes mean.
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

struct StateReader {
  Reader& r;
  void operator()(std::string_view, std::int32_t& v) { v = static_cast<std::int32_t>(r.u32()); }
  void operator()(std::string_view, float& v) { v = r.f32(); }
  void operator()(std::string_view, bool& v) { v = r.u8() != 0; }
  void operator()(std::string_view, std::optional<std::string>& v) {
    if (r.u8())
      v = r.string();
    else
      v.reset();
  }
  template <std::size_t N>
  void operator()(std::string_view, std::array<float, N>& values) {
    for (float& v : values) v = r.f32();
  }
};

// One bit a button, lowest first: primaryDown with back gives 2 + 8 = 10, and all four give 15,
// the most readFrame accepts.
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

// Playback must repeat the exact bits: == would treat 0.0 and -0.0 as the same, and would find a
// NaN different from itself.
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
  // Touches and the reward are flagged when present, not when changed. They belong to one frame,
  // so a frame without them costs nothing even after one that had them.
  if (!f.input.touches.empty()) flags |= kTouches;
  if (buttons(f.input) != buttons(before.input)) flags |= kButtons;
  const auto& k = f.input.keys;
  const auto& kb = before.input.keys;
  if (k.held != kb.held || k.pressed != kb.pressed || !sameBits(k.aimAxis, kb.aimAxis))
    flags |= kKeys;
  if (f.reward) flags |= kReward;
  if (!sameBits(f.screen.x, before.screen.x) || !sameBits(f.screen.y, before.screen.y))
    flags |= kScreen;
  return flags;
}

// The order of the fields is fixed and must match readFrame.
void writeFrame(Writer& w, const ReplayFrame& f, const ReplayFrame& before, std::uint8_t flags) {
  w.u8(flags);
  if (flags & kDt) w.f32Delta(f.dt, before.dt);
  // Touches are stored against this frame's pointer, not the last frame's, so the pointer has to
  // come first in the bytes. A touch exactly at the pointer takes one zero byte for each
  // coordinate.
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
bool readFrame(Reader& r, std::uint8_t flags, const ReplayFrame& before, ReplayFrame& f) {
  // Fields without a flag keep the earlier value; touches and the reward do not carry over, so
  // they are cleared.
  f = before;
  f.input.touches.clear();
  f.reward.reset();
  if (flags & kDt) f.dt = r.f32Delta(before.dt);
  if (flags & kPointer) {
    f.input.pointer.x = r.f32Delta(before.input.pointer.x);
    f.input.pointer.y = r.f32Delta(before.input.pointer.y);
  }
  if (flags & kTouches) {
    const std::uint64_t n = r.varint();
    if (n == 0 || n > 64) return false;  // no screen reports that many fingers
    const platform::Vec2 p = f.input.pointer;
    for (std::uint64_t i = 0; i < n && r.ok(); ++i) {
      platform::Touch t;
      t.fingerId = static_cast<int>(r.zigzag());
      const std::uint8_t phase = r.u8();
      // Tested before the cast, so no phase beyond the enum's last value used here gets into a
      // frame.
      if (phase > static_cast<std::uint8_t>(platform::TouchPhase::Canceled)) return false;
      t.phase = static_cast<platform::TouchPhase>(phase);
      t.position.x = r.f32Delta(p.x);
      t.position.y = r.f32Delta(p.y);
      f.input.touches.push_back(t);
    }
  }
  if (flags & kButtons) {
    const std::uint8_t b = r.u8();
    if (b > 15) return false;
    setButtons(f.input, b);
  }
  if (flags & kKeys) {
    const std::uint64_t held = r.varint(), pressed = r.varint();
    // Tested before the casts to the mask type, which could drop high bits and hide bad data.
    if (held > 0xffff || pressed > 0xffff) return false;
    f.input.keys.held = static_cast<platform::Keys::Mask>(held);
    f.input.keys.pressed = static_cast<platform::Keys::Mask>(pressed);
    f.input.keys.aimAxis = r.f32Delta(before.input.keys.aimAxis);
  }
  if (flags & kReward) {
    platform::AdReward reward;
    reward.type = r.string();
    reward.amount = r.f64();
    f.reward = std::move(reward);
  }
  if (flags & kScreen) {
    f.screen.x = r.f32();
    f.screen.y = r.f32();
    // Written as a negated "in range" so that a NaN, which fails every comparison, is refused too.
    if (!(f.screen.x >= 1.0f && f.screen.y >= 1.0f && f.screen.x < 1e5f && f.screen.y < 1e5f))
      return false;
  }
  return r.ok();
}

void optionalString(Writer& w, const std::optional<std::string>& s) {
  w.u8(s ? 1 : 0);
  if (s) w.string(*s);
}

// A failed read also gives nullopt, so the caller has to test ok() to tell it from an absent
// string.
std::optional<std::string> optionalString(Reader& r) {
  if (!r.u8()) return std::nullopt;
  return r.string();
}

}  // namespace

double Replay::seconds() const {
  double sum = 0.0;
  // Added up in double, as a float sum would lose small frame times in a long replay.
  for (const ReplayFrame& f : frames) sum += f.dt;
  return sum;
}

std::string ReplayCodec::encodeState(const game::GameState& state) {
  std::string out;
  Writer w(out);
  // The visitor takes its fields by non-const reference, to fit reading as well, so it gets a
  // copy.
  game::GameState copy = state;
  game::StateFields::visit(copy, StateWriter{w});
  return out;
}

void ReplayCodec::FrameEncoder::add(const ReplayFrame& frame) {
  ++count_;
  const std::uint8_t flags = flagsOf(frame, before_);
  // With no flags the frame equals before_ in all that carries over, so before_ can stay as it is
  // and only the run grows.
  if (flags == 0) {
    ++emptyRun_;
    return;
  }
  Writer w(bytes_);
  // The waiting run comes earlier in time, so it has to be written before this frame.
  if (emptyRun_ > 0) {
    w.u8(kEmptyRun);
    w.varint(emptyRun_);
    emptyRun_ = 0;
  }
  writeFrame(w, frame, before_, flags);
  before_ = frame;
  before_.input.touches.shrink_to_fit();
}

// Writes a waiting run without ending it, so frames can still be added and the whole appended
// again later. A first frame with changes and two like it give the count 3, that frame's bytes,
// then 0x80 and 2.
void ReplayCodec::FrameEncoder::appendTo(std::string& out) const {
  Writer w(out);
  w.varint(count_);
  out += bytes_;
  if (emptyRun_ > 0) {
    w.u8(kEmptyRun);
    w.varint(emptyRun_);
  }
}

bool ReplayCodec::decodeState(std::string_view bytes, game::GameState& state) {
  Reader r(bytes);
  // Decoded into a copy, so bad bytes leave state untouched. Bytes left over are refused too, as
  // they mean a different set of fields.
  game::GameState copy = state;
  game::StateFields::visit(copy, StateReader{r});
  if (!r.ok() || !r.atEnd()) return false;
  state = copy;
  return true;
}

std::string ReplayCodec::encode(const Replay& replay) {
  FrameEncoder frames;
  for (const ReplayFrame& f : replay.frames) frames.add(f);
  return encode(replay, frames);
}

std::string ReplayCodec::encode(const Replay& start, const FrameEncoder& frames) {
  std::string out;
  Writer w(out);
  for (char c : kMagic) w.u8(static_cast<std::uint8_t>(c));
  w.u8(kVersion);
  w.u64(start.seed);
  w.f32(start.time.timeScale);
  w.f64(start.time.clock);
  w.f64(start.time.unscaledClock);
  w.f64(start.time.accumulator);
  w.zigzag(start.time.frameCount);
  w.string(start.state);
  optionalString(w, start.save);
  optionalString(w, start.settings);
  frames.appendTo(out);
  // The hash is taken before u64 appends to out, so it covers everything but itself.
  w.u64(fnv1a(out));
  return out;
}

bool ReplayCodec::writeBytes(const std::string& bytes, const std::filesystem::path& path,
                             std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test, so an error that shows only when buffered bytes are flushed is
  // reported too. A failed open ends up here as well.
  out.close();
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
  // Tested before the check, so a file of another version is named as such and not called damaged.
  if (static_cast<std::uint8_t>(bytes[4]) != kVersion) {
    error = "replay version " + std::to_string(static_cast<unsigned char>(bytes[4])) +
            " is not supported (this build reads version " + std::to_string(kVersion) + ")";
    return std::nullopt;
  }
  // Five bytes of magic and version plus eight of check: with fewer, the check would overlap them
  // or the sizes below would wrap.
  if (bytes.size() < 13) {
    error = "the replay file is truncated";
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
  replay.seed = r.u64();
  replay.time.timeScale = r.f32();
  replay.time.clock = r.f64();
  replay.time.unscaledClock = r.f64();
  replay.time.accumulator = r.f64();
  replay.time.frameCount = static_cast<long>(r.zigzag());
  replay.state = r.string();
  replay.save = optionalString(r);
  replay.settings = optionalString(r);
  const std::uint64_t count = r.varint();
  game::GameState probe;
  // The state stays as bytes in the replay. Decoding it once into a throwaway record refuses a bad
  // one here, before a run starts from it.
  if (!r.ok() || !decodeState(replay.state, probe) || count > kMaxFrames) {
    error = "the replay file's header is damaged";
    return std::nullopt;
  }
  replay.frames.reserve(count);
  // A default ReplayFrame, as in the encoder's before_. The first frame is stored as changes to
  // it, so new default values would change how existing files read.
  ReplayFrame before;
  while (replay.frames.size() < count) {
    const std::uint8_t flags = r.u8();
    if (flags == kEmptyRun) {
      const std::uint64_t n = r.varint();
      // A run may not pass the promised count: with 10 frames promised and 7 read, a run of 4 is
      // refused. Zero is refused because the encoder writes no empty runs.
      if (!r.ok() || n == 0 || n > count - replay.frames.size()) break;
      ReplayFrame same = before;
      // The frame before may have had touches or a reward; the frames of a run have neither.
      same.input.touches.clear();
      same.reward.reset();
      replay.frames.insert(replay.frames.end(), n, same);
      continue;
    }
    ReplayFrame f;
    // The run mark is valid only alone, so 0x81, for example, is damage.
    if ((flags & kEmptyRun) || !readFrame(r, flags, before, f)) break;
    replay.frames.push_back(f);
    before = std::move(f);
  }
  // Bad data leaves the loop early, so the count falls short. Bytes after the last frame are
  // refused too.
  if (replay.frames.size() != count || !r.atEnd()) {
    error = "the replay file's frames are damaged (frame " + std::to_string(replay.frames.size()) +
            " of " + std::to_string(count) + ")";
    return std::nullopt;
  }
  return replay;
}

bool ReplayCodec::write(const Replay& replay, const std::filesystem::path& path,
                        std::string& error) {
  return writeBytes(encode(replay), path, error);
}

std::optional<Replay> ReplayCodec::read(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read replay file '" + path.string() + "'";
    return std::nullopt;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto replay = decode(bytes, error);
  // Puts the path in front of decode's message, which knows only the bytes.
  if (!replay) error = "replay file '" + path.string() + "': " + error;
  return replay;
}

}  // namespace app
