#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace profile_test {

// Bytes of an MS-NRBF stream put together by hand, independent of the game's
// writer, so tests can say what a stream from another writer looks like.
struct StreamBuilder {
  std::vector<std::uint8_t> bytes;

  StreamBuilder& u8(std::initializer_list<int> values) {
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  StreamBuilder& i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<std::uint8_t>(u >> s));
    return *this;
  }
  StreamBuilder& str(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    while (n >= 0x80) {
      bytes.push_back(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    bytes.push_back(static_cast<std::uint8_t>(n));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  StreamBuilder& header(std::int32_t root = 1) { return u8({0}).i32(root).i32(-1).i32(1).i32(0); }
  StreamBuilder& library(std::int32_t id, std::string_view name) {
    return u8({12}).i32(id).str(name);
  }
  StreamBuilder& string(std::int32_t id, std::string_view s) { return u8({6}).i32(id).str(s); }
  StreamBuilder& reference(std::int32_t id) { return u8({9}).i32(id); }
  StreamBuilder& null() { return u8({10}); }
  StreamBuilder& end() { return u8({11}); }
};

}  // namespace profile_test
