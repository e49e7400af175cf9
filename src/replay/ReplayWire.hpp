#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace replay {

// The replay file's wire pieces that both of its readers share: the full
// codec (ReplayCodec) and the header reader the server links alone
// (ReplayHeader). Little-endian throughout.
struct ReplayWire {
  static constexpr char kMagic[4] = {'S', 'F', 'R', 'P'};
  // Version 1 had no rules version; its files are of the first rules.
  static constexpr std::uint8_t kFirstVersion = 1;
  static constexpr std::uint32_t kFirstRules = 1;
  // The version written now, which names its rules.
  static constexpr std::uint8_t kVersion = 2;
  // Bounds that decide where a frame record ends: more fingers than any
  // screen reports, or a longer reward type, make the record malformed.
  static constexpr std::uint64_t kMaxTouches = 64;
  static constexpr std::uint64_t kMaxTextBytes = 256;  // also a record's text
  // The FNV-1a check that ends every file.
  static constexpr std::size_t kCheckBytes = 8;

  // A frame record's flag byte: which of the frame's parts follow.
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

  static std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
    return h;
  }

  // Reads the file's values from bytes it does not own. Past the end, or on
  // a malformed value, every read answers 0 and ok() turns false for good.
  class Reader {
   public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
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
      return fail();
    }
    std::int64_t zigzag() {
      const std::uint64_t v = varint();
      return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }
    // A float written as the XOR of its bits with the value before.
    float f32Delta(float before) {
      const std::uint64_t x = varint();
      if (x > std::numeric_limits<std::uint32_t>::max()) return static_cast<float>(fail());
      return std::bit_cast<float>(static_cast<std::uint32_t>(x) ^
                                  std::bit_cast<std::uint32_t>(before));
    }
    std::string string(std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max()) {
      const std::uint64_t n = varint();
      if (!ok_ || n > in_.size() - pos_ || n > maxBytes) return fail(), std::string();
      std::string s(in_.substr(pos_, n));
      pos_ += n;
      return s;
    }
    // Steps over n bytes without copying them.
    void skip(std::uint64_t n) {
      if (n > in_.size() - pos_) {
        fail();
        return;
      }
      pos_ += n;
    }
    // 0 or 1, nothing else.
    bool flag() {
      const std::uint8_t b = u8();
      if (b > 1) fail();
      return b == 1;
    }
    std::size_t position() const { return pos_; }
    std::uint8_t fail() {
      ok_ = false;
      pos_ = in_.size();
      return 0;
    }

   private:
    std::string_view in_;
    std::size_t pos_ = 0;
    bool ok_ = true;
  };
};

}  // namespace replay
