#ifdef SHAPEFALL_HAS_SDL

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/SpriteRenderer.hpp"
#include "platform/sdl/PngFile.hpp"
#include "platform/sdl/SdlOffscreen.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Widget.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"
#include "support/GameHarness.hpp"
#include "support/PixelProbe.hpp"

using platform::Vec2;
using platform::sdl::PixelImage;
using platform::sdl::SdlOffscreen;
using testing_support::GameHarness;

using testing_support::PixelProbe;

// The price pills are world sprites under world text, the rest of a card is
// laid out in canvas pixels: both must meet at any window shape.
TEST(PageLayout, WorldPillsSitUnderTheirButtonsAtAnyWindowShape) {
  struct Case {
    int width, height;
  };
  for (Case c : {Case{540, 960}, Case{1200, 900}, Case{540, 1200}, Case{270, 480}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    GameHarness h;
    h.engine.setScreenSize({static_cast<float>(c.width), static_cast<float>(c.height)});
    h.load(2);
    h.frames(40);  // past the cover
    std::string error;
    auto target =
        SdlOffscreen::create(c.width, c.height, platform::sdl::SdlWindow::Config{}.fontPath, error);
    ASSERT_NE(target, nullptr) << error;
    target->draw(h.engine);
    const PixelImage img = target->pixels();
    if (const char* dir = std::getenv("SHAPEFALL_PAGE_SHOTS"))
      platform::sdl::PngFile::save(img,
                                   std::string(dir) + "/p2_" + std::to_string(c.width) + "x" +
                                       std::to_string(c.height) + ".png",
                                   error);
    for (const char* item : {"shooterStats/fireSpeed", "skillsPanel/rightFireBall"}) {
      SCOPED_TRACE(item);
      auto* button =
          h.engine.find(std::string("UpgradeMenu/Image/scrollCanvas/") + item + "/costButton");
      ASSERT_NE(button, nullptr);
      const Vec2 centre = button->getComponent<platform::Widget>()->center;
      // Beside the price text, inside the pill (gold, or greyed while the
      // fresh profile cannot pay).
      const auto* pill = button->find("pill")->getComponent<platform::SpriteRenderer>();
      EXPECT_TRUE(
          PixelProbe::near(PixelProbe::atCanvas(img, centre + Vec2{42.0f, 0.0f}), pill->color));
      // Just outside the pill, on the card.
      EXPECT_TRUE(PixelProbe::near(PixelProbe::atCanvas(img, centre + Vec2{0.0f, -35.0f}),
                                   scenes::Palette::kCard));
    }
    // The window around the canvas is the page's background, not black bars.
    EXPECT_TRUE(PixelProbe::near(img.at(1, 1), scenes::Palette::kBackground));
  }
}

#endif
