#include <gtest/gtest.h>

#include "menus/GameState.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

// The delayed starter loads the game scene 10 s of game time after its start.
TEST(DelayedStarter, StartsARunTenSecondsOfGameTimeAfterItStarts) {
  GameHarness h;
  h.load(4);
  h.engine.createObject("starter").addComponent<game::menus::GameState>();
  h.frames(1, 0.1f);  // its start step
  h.engine.time().setTimeScale(0.0f);
  h.frames(200, 0.1f);  // time stands still: no load
  EXPECT_EQ(h.engine.scenes().activeScene(), 4);
  h.engine.time().setTimeScale(1.0f);
  h.frames(98, 0.1f);
  EXPECT_EQ(h.engine.scenes().activeScene(), 4);
  h.frames(4, 0.1f);
  EXPECT_EQ(h.engine.scenes().activeScene(), 1);
}
