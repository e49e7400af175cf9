#ifdef SHAPEFALL_HAS_SDL

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/PngFile.hpp"
#include "platform/sdl/SdlOffscreen.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"
#include "support/GameHarness.hpp"
#include "support/PixelProbe.hpp"

using platform::Vec2;
using platform::sdl::PixelImage;
using platform::sdl::SdlOffscreen;
using scenes::Palette;
using testing_support::GameHarness;

using testing_support::PixelProbe;

// The start menu mixes world cards (under the world-space coin amount) with
// canvas widgets; at any window shape the cards sit where the widgets are, the
// play disc shows, and only one of the two sound buttons is drawn.
TEST(StartMenuLayout, CardsDiscAndSoundSwitchAtAnyWindowShape) {
  struct Case {
    int width, height;
  };
  for (Case c : {Case{540, 960}, Case{1200, 900}, Case{540, 1200}, Case{270, 480}}) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(size);
    GameHarness h;
    h.engine.setScreenSize({static_cast<float>(c.width), static_cast<float>(c.height)});
    h.load(0);
    h.frames(40);  // past the cover
    std::string error;
    auto target =
        SdlOffscreen::create(c.width, c.height, platform::sdl::SdlWindow::Config{}.fontPath, error);
    ASSERT_NE(target, nullptr) << error;
    target->draw(h.engine);
    const PixelImage img = target->pixels();
    if (const char* dir = std::getenv("SHAPEFALL_PAGE_SHOTS"))
      platform::sdl::PngFile::save(img, std::string(dir) + "/p0_" + size + ".png", error);

    // Inside the coin card, below the amount; just outside it, the page.
    EXPECT_TRUE(PixelProbe::near(PixelProbe::atCanvas(img, {450.0f, 520.0f}), Palette::kCard));
    EXPECT_TRUE(
        PixelProbe::near(PixelProbe::atCanvas(img, {380.0f, 506.0f}), Palette::kBackground));
    EXPECT_TRUE(PixelProbe::near(PixelProbe::atCanvas(img, {230.0f, 376.0f}), Palette::kGold));
    // Sound on: the dim "off" tile is not drawn under the lit one.
    EXPECT_FALSE(PixelProbe::near(PixelProbe::atCanvas(img, {420.0f, 100.0f}), Palette::kCard));
    EXPECT_TRUE(PixelProbe::near(img.at(1, 1), Palette::kBackground));
  }
}

#endif
