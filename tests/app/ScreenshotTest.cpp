#ifdef SHAPEFALL_HAS_SDL

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/sdl/PixelImage.hpp"
#include "platform/sdl/PngFile.hpp"
#include "spawn/DeployShapes.hpp"
#include "support/PixelProbe.hpp"

namespace {

using platform::sdl::PixelImage;

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The first opening row's shapes are squares in the "colorful" theme's
// colours; the hit-point label sits in the middle, so look near a corner.
bool isColorfulThemeColour(PixelImage::Rgba p) {
  static const int kColours[6][3] = {{13, 255, 0},  {255, 124, 0}, {0, 215, 255},
                                     {255, 0, 230}, {247, 255, 0}, {255, 0, 0}};
  for (const auto& c : kColours)
    if (std::abs(p.r - c[0]) <= 8 && std::abs(p.g - c[1]) <= 8 && std::abs(p.b - c[2]) <= 8)
      return true;
  return false;
}

}  // namespace

// The real binary in a real window under Xvfb: a seeded game scene shows its
// opening row of theme-coloured squares on a background that is not blank.
TEST(Screenshot, GameSceneShowsThemeColouredShapesInAWindow) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing: install xvfb and xauth to run this test";
  const std::filesystem::path png = std::filesystem::temp_directory_path() /
                                    ("shapefall-shot-" + std::to_string(getpid()) + ".png");
  // Under the sanitizers the window's system libraries (D-Bus, X11, GL) keep
  // allocations at exit that the leak checker would report; our own code's
  // leaks are checked by the in-process tests, the renderer's included.
  const std::string command =
      std::string("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' ") +
      SHAPEFALL_BINARY " --screenshot " + png.string() +
      " --frames 30 --scene 1 --seed 1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto image = platform::sdl::PngFile::load(png.string());
  std::filesystem::remove(png);
  ASSERT_TRUE(image && !image->empty());
  ASSERT_EQ(image->width, 540);
  ASSERT_EQ(image->height, 960);

  // World to pixels for the game camera (y = -5.0 .. 5.8 over 960 pixels).
  const float ppu = 960.0f / 10.8f;
  auto pixelX = [&](float x) { return static_cast<int>(270.0f + x * ppu); };
  auto pixelY = [&](float y) { return static_cast<int>(480.0f - (y - 0.4f) * ppu); };
  // Columns of the field; the row has descended a little in half a second,
  // so each square's corner is searched for in a small neighbourhood.
  const float columns[] = {-2.54f, -1.16f, 0.23f, 1.62f, 2.54f};
  for (float x : columns) {
    bool found = false;
    for (int dy = -10; dy <= 10 && !found; ++dy)
      for (int dx = -4; dx <= 4 && !found; ++dx)
        found =
            isColorfulThemeColour(image->at(pixelX(x - 0.12f) + dx, pixelY(3.35f + 0.12f) + dy));
    EXPECT_TRUE(found) << "no theme colour at the square of column x = " << x;
  }

  std::set<std::uint32_t> colours;
  for (int y = 0; y < image->height; y += 7)
    for (int x = 0; x < image->width; x += 7) {
      const auto p = image->at(x, y);
      colours.insert(static_cast<std::uint32_t>(p.r) << 16 | p.g << 8 | p.b);
    }
  EXPECT_GT(colours.size(), 20u) << "the picture is nearly uniform";
}

#endif  // SHAPEFALL_HAS_SDL
