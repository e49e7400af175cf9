#pragma once

#include <cstdint>
#include <vector>

namespace platform::sdl {

// 8-bit RGBA pixels, rows from the top (as a picture is read), four bytes a
// pixel in R, G, B, A order.
struct PixelImage {
  struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
  };

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;

  bool empty() const { return width <= 0 || height <= 0; }
  // x from the left, y from the top; the point must lie inside.
  Rgba at(int x, int y) const {
    const std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

}  // namespace platform::sdl
