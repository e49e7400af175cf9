#ifdef SHAPEFALL_HAS_SDL

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/sdl/PixelImage.hpp"
#include "platform/sdl/PngFile.hpp"

namespace {

namespace fs = std::filesystem;
using platform::sdl::PixelImage;

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Runs the real binary under Xvfb for a screenshot; SHAPEFALL_DRAW=sdl keeps
// SDL's own path. Answers the picture and the --stats line that names the
// renderer.
struct Shot {
  std::optional<PixelImage> image;
  std::string renderer;
};

Shot screenshot(const std::string& flags, bool sdlPath, const std::string& tag) {
  const fs::path dir = fs::temp_directory_path() /
                       ("shapefall-gles-" + std::to_string(getpid()) + "-" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const fs::path png = dir / "shot.png", out = dir / "out.txt";
  const std::string command =
      std::string("ASAN_OPTIONS=detect_leaks=0 ") + (sdlPath ? "SHAPEFALL_DRAW=sdl " : "") +
      "xvfb-run -a -s '-screen 0 1280x1024x24' " SHAPEFALL_BINARY " --screenshot " +
      png.string() + " --data-dir " + (dir / "data").string() + " --stats " + flags + " >" +
      out.string() + " 2>&1";
  Shot shot;
  if (std::system(command.c_str()) != 0) return shot;
  shot.image = platform::sdl::PngFile::load(png.string());
  if (FILE* f = std::fopen(out.string().c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f))
      if (std::string(line).rfind("stats: renderer ", 0) == 0) shot.renderer = line;
    std::fclose(f);
  }
  fs::remove_all(dir);
  return shot;
}

}  // namespace

// Our GL path and SDL's own renderer draw the same frames under Xvfb: the
// game with text, lines, trails, particles and the danger zone's blend; the
// start menu; the settings page with a gauge part full (a clipped fill). The
// two may round a colour differently by one step at a few edge pixels.
TEST(GlesRenderer, DrawsTheSamePicturesAsSdlsRendererInAWindow) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing: install xvfb and xauth to run this test";
  struct Case {
    const char* name;
    const char* flags;
  };
  const Case cases[] = {
      {"run", "--frames 600 --scene 1 --seed 12 --autoplay"},
      {"menu", "--frames 90 --scene 0 --seed 3"},
      // The sound gauge stepped down from full: its fill is clipped.
      {"settings",
       "--frames 60 --scene 5 --seed 3 --tap 252,200@20 --tap 252,200@30 --tap 252,200@40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shot ours = screenshot(c.flags, false, std::string(c.name) + "-gles");
    const Shot sdls = screenshot(c.flags, true, std::string(c.name) + "-sdl");
    ASSERT_TRUE(ours.image && sdls.image) << "no screenshot";
    EXPECT_NE(ours.renderer.find("(our GL path)"), std::string::npos) << ours.renderer;
    EXPECT_EQ(sdls.renderer.find("(our GL path)"), std::string::npos) << sdls.renderer;
    ASSERT_EQ(ours.image->width, sdls.image->width);
    ASSERT_EQ(ours.image->height, sdls.image->height);
    long differing = 0;
    int largest = 0;
    for (int y = 0; y < ours.image->height; ++y)
      for (int x = 0; x < ours.image->width; ++x) {
        const auto a = ours.image->at(x, y), b = sdls.image->at(x, y);
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        if (d > 0) ++differing;
        largest = std::max(largest, d);
      }
    const long pixels = static_cast<long>(ours.image->width) * ours.image->height;
    EXPECT_LE(largest, 2) << differing << " pixels differ";
    EXPECT_LE(differing, pixels / 1000) << "of " << pixels << " pixels";
  }
}

#endif  // SHAPEFALL_HAS_SDL
