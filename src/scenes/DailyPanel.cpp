/*
 * Turns a game scene that is already built into a daily run's: it finds the scene's objects by
 * name, then changes them or adds to them. The strip loses its coins and gains a dated badge, and
 * the game-over card is resized for a board line, which DailyResult gets to work on, and a BOARD
 * button. It has to run after GameFlow::build, because an object that is not found is skipped
 * without a word.
 */
#include "scenes/DailyPanel.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"
#include "run/DailyResult.hpp"
#include "run/RunBest.hpp"
#include "run/RunEnd.hpp"
#include "scenes/GameHud.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"
#include "scenes/RunPanels.hpp"

namespace scenes {

using platform::GameObject;

void DailyPanel::add(platform::Engine& e, const Def& def) {
  if (GameObject* record = e.find("RunBest"))
    if (auto* best = record->getComponent<game::RunBest>()) best->setReference(def.dayBest);
  if (GameObject* canvas = e.find("Canvas/Game")) {
    // The coin's face is a child of "coin" and goes with it; the count is a sibling, so it has to
    // be named here as well.
    for (const char* coins : {"coin", "moneyScore"})
      if (GameObject* o = canvas->find(coins)) o->setActive(false);
    // Below the score strip, where the replay badge would be.
    GameObject& badge = PageChrome::image(e, {.name = "dailyBadge",
                                              .parent = canvas,
                                              .rect = {{270.0f, 848.0f}, {170.0f, 24.0f}},
                                              .color = Palette::kGold.withAlpha(0.8f),
                                              .radius = 15.0f,
                                              .order = 22});
    PageChrome::label(e, {.name = "caption",
                          .parent = &badge,
                          .rect = {{270.0f, 848.0f}, {170.0f, 24.0f}},
                          .text = "DAILY " + def.day,
                          .capHeight = 12.0f,
                          .color = Palette::kGoldDark,
                          .order = 23});
  }
  // Without a run end or its panel the method stops here, and the changes made above stay in
  // place.
  const game::RunEnd* end = game::RunEnd::of(e);
  GameObject* over = end ? end->panel : nullptr;
  if (!over) return;
  // The card grows to hold the board's line and BOARD, under WATCH REPLAY
  // with a gap between; the menu hint stays at its foot, inside.
  const auto place = [over](const char* name, platform::Rect r) {
    if (GameObject* o = over->find(name))
      if (auto* w = o->getComponent<platform::Widget>()) {
        w->center = r.center;
        w->size = r.size;
      }
  };
  // The card spans y 142 to 710. Its lower part holds, from the top down, the board line
  // (247..293), BOARD (175..237) and the hint (149..175), so a new height for one has to be
  // checked against its neighbours.
  place("card", {{270.0f, 426.0f}, {RunPanels::kOverCardWidth, 568.0f}});
  place("hint", {{270.0f, 162.0f}, {RunPanels::kOverCardWidth - 20.0f, 26.0f}});
  // The board's refusal is its reason in its own words: two lines of room.
  GameObject& line = PageChrome::label(e, {.name = "boardLine",
                                           .parent = over,
                                           .rect = {{270.0f, 270.0f}, {390.0f, 46.0f}},
                                           .text = "",
                                           .capHeight = 12.0f,
                                           .color = Palette::kMuted,
                                           .order = 302,
                                           .maxLines = 2});
  auto& result = over->addComponent<game::DailyResult>();
  result.board = def.board;
  result.key = def.key;
  result.line = line.getComponent<platform::Label>();
  result.verifiedColor = Palette::kGold;
  result.refusedColor = Palette::kDanger;
  result.plainColor = Palette::kMuted;
  // def is const, so the callback is copied into the button and the caller's Def may end with this
  // call.
  GameHud::button(e, {.name = "boardButton",
                      .parent = over,
                      .rect = {{270.0f, 206.0f}, {280.0f, 62.0f}},
                      .caption = "BOARD",
                      .color = Palette::kWall,
                      .onClick = def.onBoard,
                      .order = 303});
}

}  // namespace scenes
