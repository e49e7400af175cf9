#include <gtest/gtest.h>

#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Widget.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

// The back button, or Escape, of each page leads to the start menu.
TEST(PageNavigation, TheBackButtonOfEachPageLeadsToTheStartMenu) {
  for (int page : {2, 3})
    for (bool escape : {false, true}) {
      SCOPED_TRACE(page);
      GameHarness h;
      h.load(page);
      h.frames(1);
      auto* back = h.engine.find("header/backButton");
      ASSERT_NE(back, nullptr);
      if (escape) {
        h.engine.input().back();
        h.frames(1);
      } else {
        back->getComponent<platform::Button>()->click();
        EXPECT_EQ(h.engine.scenes().activeScene(), page);  // loads at the end of the frame
        h.frames(1);
      }
      EXPECT_EQ(h.engine.scenes().activeScene(), 0);
    }
}

// A click whose press and release arrive between two frames (a mouse click,
// a touchpad tap, a fast finger) opens the page as a slow one does.
TEST(PageNavigation, AQuickClickOnAStartMenuTileOpensItsPage) {
  struct Case {
    const char* tile;
    bool mouse;
    int page;
  };
  const Case cases[] = {{"buttons/upgradeButton", true, 2},
                        {"buttons/upgradeButton", false, 2},
                        {"buttons/styleButton", false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tile << (c.mouse ? " mouse" : " finger"));
    GameHarness h;
    h.load(0);
    h.frames(40);  // past the fade-in cover
    const auto* w = h.engine.find(c.tile)->getComponent<platform::Widget>();
    ASSERT_NE(w, nullptr);
    platform::Input& in = h.engine.input();
    if (c.mouse) {
      in.mouseMove(w->center);
      in.mouseDown(w->center);
      in.mouseUp(w->center);
    } else {
      in.fingerDown(0, w->center);
      in.fingerUp(0, w->center);
    }
    h.frames(3);
    EXPECT_EQ(h.engine.scenes().activeScene(), c.page);
  }
}
