#include <gtest/gtest.h>

#include "menus/SceneIndex.hpp"
#include "platform/core/GameObject.hpp"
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

// The board is one tap from the start menu, without playing; Back goes one
// page back: from the name page to the board, from the board to the menu.
TEST(PageNavigation, TheBoardOpensFromTheMenuAndBackGoesOnePageBack) {
  GameHarness h;
  h.load(game::menus::kStartMenu);
  h.frames(40);  // past the fade-in cover
  const auto* board = h.engine.find("boardButton")->getComponent<platform::Widget>();
  ASSERT_NE(board, nullptr);
  h.engine.input().fingerDown(0, board->center);
  h.frames(1);
  h.engine.input().fingerUp(0, board->center);
  h.frames(3);
  ASSERT_EQ(h.engine.scenes().activeScene(), game::menus::kBoard);
  h.engine.find("Board/nameButton")->getComponent<platform::Button>()->click();
  h.frames(1);
  ASSERT_EQ(h.engine.scenes().activeScene(), game::menus::kName);
  for (const int expected : {game::menus::kBoard, game::menus::kStartMenu}) {
    h.engine.input().back();
    h.frames(2);
    EXPECT_EQ(h.engine.scenes().activeScene(), expected);
  }
}

// On a 390 CSS px wide phone a reference pixel is 390 / 540 CSS px: the
// board's rows, WATCH and tabs are at least 44 CSS px (61 reference px)
// tall, one row's pitch too, so a thumb meets the one it aims at.
TEST(PageNavigation, TheBoardsTouchTargetsAreAThumbTallOnAPhone) {
  GameHarness h;
  h.load(game::menus::kBoard);
  h.frames(1);
  constexpr float kThumb = 44.0f * 540.0f / 390.0f;
  for (const char* path : {"Board/row0/watch", "Board/todayTab", "Board/yesterdayTab",
                           "Board/refreshButton", "Board/nameButton"}) {
    SCOPED_TRACE(path);
    const platform::GameObject* o = h.engine.find(path);
    ASSERT_NE(o, nullptr);
    EXPECT_GE(o->getComponent<platform::Widget>()->size.y, kThumb);
  }
  const auto y = [&](const char* path) {
    return h.engine.find(path)->getComponent<platform::Widget>()->center.y;
  };
  EXPECT_GE(y("Board/row0/rank") - y("Board/row1/rank"), kThumb);
}
