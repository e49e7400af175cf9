#include <gtest/gtest.h>

#include "platform/ui/Button.hpp"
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
