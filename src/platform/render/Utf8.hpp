#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Walking UTF-8 text one code point at a time, as the renderer draws it and
// the layout measures it.
struct Utf8 {
  // The code point at i, with i moved past it; U+FFFD for a malformed
  // sequence, which then takes one byte. i must be below s.size().
  static std::uint32_t next(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) {
      ++i;
      return b;
    } else if ((b >> 5) == 0x6) {
      extra = 1, cp = b & 0x1fu;
    } else if ((b >> 4) == 0xe) {
      extra = 2, cp = b & 0x0fu;
    } else if ((b >> 3) == 0x1e) {
      extra = 3, cp = b & 0x07u;
    } else {
      ++i;
      return 0xfffd;
    }
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (byte(i + k) & 0xc0) != 0x80) {
        ++i;
        return 0xfffd;
      }
      cp = (cp << 6) | (byte(i + k) & 0x3fu);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
  }
};

}  // namespace platform
