#pragma once

#include <cstdlib>

#include "display/ReferenceCanvas.hpp"
#include "platform/core/Color.hpp"
#include "platform/sdl/PixelImage.hpp"
#include "platform/ui/CanvasScaler.hpp"

namespace testing_support {

// Reading rendered pictures in canvas terms, for the layout tests.
class PixelProbe {
 public:
  using Rgba = platform::sdl::PixelImage::Rgba;

  // Within 6 of 255 per channel of c; alpha is not compared.
  static bool near(Rgba p, platform::Color c) {
    auto close = [](int a, float b) {
      return std::abs(a - static_cast<int>(b * 255.0f + 0.5f)) <= 6;
    };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
  }

  // The pixel under a canvas point of a picture the size of the window.
  static Rgba atCanvas(const platform::sdl::PixelImage& img, platform::Vec2 canvas) {
    const platform::Vec2 window{static_cast<float>(img.width), static_cast<float>(img.height)};
    const platform::Vec2 p =
        platform::CanvasScaler(game::ReferenceCanvas::kSize, window).canvasToWindow(canvas);
    return img.at(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
  }
};

}  // namespace testing_support
