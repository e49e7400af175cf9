#include "scenes/DailyPanel.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "run/DailyResult.hpp"
#include "run/RunEnd.hpp"
#include "scenes/GameHud.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::GameObject;

void DailyPanel::add(platform::Engine& e, const Def& def) {
  if (GameObject* canvas = e.find("Canvas/Game")) {
    // Below the score strip, where the replay badge would be.
    GameObject& badge = PageChrome::image(e, {.name = "dailyBadge",
                                              .parent = canvas,
                                              .rect = {{270.0f, 848.0f}, {150.0f, 24.0f}},
                                              .color = Palette::kGold.withAlpha(0.8f),
                                              .radius = 15.0f,
                                              .order = 22});
    PageChrome::label(e, {.name = "caption",
                          .parent = &badge,
                          .rect = {{270.0f, 848.0f}, {150.0f, 24.0f}},
                          .text = "DAILY " + def.day,
                          .capHeight = 12.0f,
                          .color = Palette::kGoldDark,
                          .order = 23});
  }
  const game::RunEnd* end = game::RunEnd::of(e);
  GameObject* over = end ? end->panel : nullptr;
  if (!over) return;
  GameObject& line = PageChrome::label(e, {.name = "boardLine",
                                           .parent = over,
                                           .rect = {{270.0f, 296.0f}, {390.0f, 26.0f}},
                                           .text = "",
                                           .capHeight = 12.0f,
                                           .color = Palette::kMuted,
                                           .order = 302});
  auto& result = over->addComponent<game::DailyResult>();
  result.board = def.board;
  result.key = def.key;
  result.line = line.getComponent<platform::Label>();
  result.verifiedColor = Palette::kGold;
  result.refusedColor = Palette::kDanger;
  result.plainColor = Palette::kMuted;
  GameHud::button(e, {.name = "boardButton",
                      .parent = over,
                      .rect = {{270.0f, 146.0f}, {280.0f, 64.0f}},
                      .caption = "BOARD",
                      .color = Palette::kWall,
                      .onClick = def.onBoard,
                      .order = 303});
}

}  // namespace scenes
