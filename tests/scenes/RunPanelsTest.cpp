/*
 * Measures, in canvas units, the direct child widgets of the two end-of-run panels of scene 1
 * against the widget named "card" in the same panel.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Widget.hpp"
#include "scenes/RunPanels.hpp"
#include "support/GameHarness.hpp"

namespace {

// Everything an end-of-run panel shows or offers sits on its card, WATCH
// REPLAY included: nothing stands over the field around it.
TEST(RunPanels, EveryButtonAndLineOfAPanelSitsOnItsCard) {
  testing_support::GameHarness h;
  h.load(1);
  // Added before the loop, so the replay button is among the children measured on the game-over
  // panel.
  scenes::RunPanels::addWatchReplay(h.engine, [] {});
  for (const char* path : {"gameOverCanvas/gameOverPanel", "reviveCanvas/revivePanel"}) {
    SCOPED_TRACE(path);
    platform::GameObject* panel = h.engine.find(path);
    ASSERT_NE(panel, nullptr);
    const platform::Widget* card = panel->find("card")->getComponent<platform::Widget>();
    int checked = 0;
    for (const auto& child : panel->children()) {
      const auto* w = child->getComponent<platform::Widget>();
      // The card would trivially contain itself and inflate the count; a child without a widget
      // has no rectangle to compare.
      if (!w || w == card) continue;
      SCOPED_TRACE(child->name());
      EXPECT_GE(w->center.x - w->size.x * 0.5f, card->center.x - card->size.x * 0.5f);
      EXPECT_LE(w->center.x + w->size.x * 0.5f, card->center.x + card->size.x * 0.5f);
      EXPECT_GE(w->center.y - w->size.y * 0.5f, card->center.y - card->size.y * 0.5f);
      EXPECT_LE(w->center.y + w->size.y * 0.5f, card->center.y + card->size.y * 0.5f);
      ++checked;
    }
    // Keeps the test from passing on a panel where the loop found nothing to measure.
    EXPECT_GE(checked, 3);
  }
  EXPECT_NE(h.engine.find("gameOverCanvas/gameOverPanel/watchReplayButton"), nullptr);
}

}  // namespace
