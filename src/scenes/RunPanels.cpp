/*
 * Builds the two end-of-run panels as trees of widgets, hides them, and hands the caller pointers
 * to the parts it works with. The game-over panel comes first because the revive panel's component
 * keeps a pointer to it. Each panel is a full-screen dimmed image whose children are a card,
 * labels and a button; its behaviour comes from components that are added to the panel and given
 * their pointers here. A RunEnd on the game-over canvas records the panel, and addWatchReplay
 * looks it up there, so build has to run first.
 */
#include "scenes/RunPanels.hpp"

#include "display/ReferenceCanvas.hpp"
#include "menus/MenuFocus.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "run/BestBanner.hpp"
#include "run/ReviveScreen.hpp"
#include "run/RunEnd.hpp"
#include "run/gameOver.hpp"
#include "scenes/GameHud.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Color;
using platform::Engine;
using platform::GameObject;

namespace {

// The fourth value is the alpha: at 0.82 the field still shows faintly through the panel.
constexpr Color kDim{0.02f, 0.02f, 0.06f, 0.82f};
constexpr Color kGreen = Color::rgb255(46, 204, 113);

}  // namespace

// Both panels use the same orders: 300 for the dimmed sheet, 301 for the card, 302 for labels, 303
// for buttons. A button therefore gets a press before the sheet behind it. Nothing in the orders
// puts one panel above the other, so showing both at once would mix their widgets. player and best
// are kept as plain pointers and must outlive the panels.
RunPanels::Parts RunPanels::build(Engine& e, GameObject& camera, GameObject& uiRoot,
                                  game::Player* player, const game::RunBest* best) {
  Parts parts{};

  GameObject& overCanvas = e.createObject("gameOverCanvas");
  GameObject& over = PageChrome::image(e, {.name = "gameOverPanel",
                                           .parent = &overCanvas,
                                           .rect = game::ReferenceCanvas::kFull,
                                           .color = kDim,
                                           .order = 300});
  // RunEnd sits on the canvas, which stays active, and not on the panel, which is switched off
  // below. addWatchReplay gets the panel from it while the panel is still hidden.
  overCanvas.addComponent<game::RunEnd>().panel = &over;
  // Centre 470 and height 480 make the card reach from y 230 to 710. The title's top edge (680)
  // and the hint's bottom edge (253) must stay inside that.
  PageChrome::image(e, {.name = "card",
                        .parent = &over,
                        .rect = {{270.0f, 470.0f}, {kOverCardWidth, 480.0f}},
                        .color = Palette::kCard,
                        .radius = 28.0f,
                        .order = 301});
  PageChrome::label(e, {.name = "title",
                        .parent = &over,
                        .rect = {{270.0f, 650.0f}, {380.0f, 60.0f}},
                        .text = "GAME OVER",
                        .capHeight = 40.0f,
                        .color = Palette::kDanger,
                        .order = 302});
  // Empty at build, but its strip from y 585 to 615 is kept free between the title and the SCORE
  // caption, so nothing has to move when it gets a text.
  PageChrome::label(e, {.name = "newBest",
                        .parent = &over,
                        .rect = {{270.0f, 600.0f}, {380.0f, 30.0f}},
                        .text = "",
                        .capHeight = 20.0f,
                        .color = Palette::kGold,
                        .order = 302});
  PageChrome::label(e, {.name = "caption",
                        .parent = &over,
                        .rect = {{270.0f, 556.0f}, {380.0f, 24.0f}},
                        .text = "SCORE",
                        .capHeight = 14.0f,
                        .color = Palette::kMuted,
                        .order = 302});
  PageChrome::label(e, {.name = "score",
                        .parent = &over,
                        .rect = {{270.0f, 500.0f}, {380.0f, 80.0f}},
                        .text = "0",
                        .capHeight = 56.0f,
                        .color = Palette::kText,
                        .order = 302});
  // RETRY starts the next run at once; a press outside the buttons goes to
  // the menu. A press on a button is the button's, the dimmed head-up ones
  // too (which then do nothing), so the hint names the buttons.
  GameHud::button(e, {.name = "retryButton",
                      .parent = &over,
                      .rect = {{270.0f, 416.0f}, {240.0f, 70.0f}},
                      .caption = "RETRY",
                      .color = kGreen,
                      .onClick =
                          [&e, player] {
                            // Comes before the load, while the scene that this button belongs to
                            // is still the current one.
                            game::gameOver::keepBest(player);
                            e.scenes().load(game::menus::kGame);
                          },
                      .order = 303});
  PageChrome::label(e, {.name = "hint",
                        .parent = &over,
                        .rect = {{270.0f, 268.0f}, {kOverCardWidth - 20.0f, 30.0f}},
                        .text = "Tap outside the buttons for the menu",
                        .capHeight = 15.0f,
                        .color = Palette::kMuted,
                        .order = 302});
  over.addComponent<game::gameOver>().player = player;
  over.addComponent<game::BestBanner>().best = best;
  // Only the panel is switched off, with its children and components already in place; the canvas
  // above it is left active.
  over.setActive(false);

  GameObject& reviveCanvas = e.createObject("reviveCanvas");
  GameObject& revive = PageChrome::image(e, {.name = "revivePanel",
                                             .parent = &reviveCanvas,
                                             .rect = game::ReferenceCanvas::kFull,
                                             .color = kDim,
                                             .order = 300});
  PageChrome::image(e, {.name = "card",
                        .parent = &revive,
                        .rect = {{270.0f, 500.0f}, {470.0f, 380.0f}},
                        .color = Palette::kCard,
                        .radius = 28.0f,
                        .order = 301});
  PageChrome::label(e, {.name = "title",
                        .parent = &revive,
                        .rect = {{270.0f, 630.0f}, {400.0f, 60.0f}},
                        .text = "CONTINUE?",
                        .capHeight = 40.0f,
                        .color = Palette::kText,
                        .order = 302});
  PageChrome::label(e, {.name = "text",
                        .parent = &revive,
                        .rect = {{270.0f, 566.0f}, {430.0f, 30.0f}},
                        .text = "Watch a short video to clear the field",
                        .capHeight = 15.0f,
                        .color = Palette::kMuted,
                        .order = 302});
  // No onClick is given here: the button goes out in Parts as videoButton, so that the click can
  // be connected elsewhere.
  GameObject& video = GameHud::button(e, {.name = "videoButton",
                                          .parent = &revive,
                                          .rect = {{270.0f, 480.0f}, {300.0f, 76.0f}},
                                          .caption = "REVIVE",
                                          .color = kGreen,
                                          .order = 303});
  // With keys or a pad, confirm on the panel revives; back gives up.
  video.setTag(game::MenuFocus::kDefaultFocusTag);
  PageChrome::label(e, {.name = "hint",
                        .parent = &revive,
                        .rect = {{270.0f, 370.0f}, {400.0f, 30.0f}},
                        .text = "Tap outside the buttons to give up",
                        .capHeight = 15.0f,
                        .color = Palette::kMuted,
                        .order = 302});
  // The screen gets plain pointers to the other panel, the camera and the head-up display's root.
  // All of them have to live as long as the revive panel.
  auto& screen = revive.addComponent<game::ReviveScreen>();
  screen.gameOverPanel = &over;
  screen.camera = &camera;
  screen.canvas = &uiRoot;
  revive.setActive(false);

  parts.reviveCanvas = &reviveCanvas;
  parts.revivePanel = &revive;
  parts.gameOverCanvas = &overCanvas;
  parts.videoButton = &video;
  return parts;
}

// On the panel's card, between RETRY and the hint, above the field's red line.
void RunPanels::addWatchReplay(Engine& e, std::function<void()> onClick) {
  // Without a RunEnd in the scene, or with one that has no panel, no button is made and onClick is
  // dropped. The button covers y 309 to 367, which fits between RETRY (bottom edge 381) and the
  // hint (top edge 283); changing the height of either one means checking this gap. Each call adds
  // another button at the same place, so one call per built scene is enough.
  const game::RunEnd* end = game::RunEnd::of(e);
  GameObject* over = end ? end->panel : nullptr;
  if (!over) return;
  GameHud::button(e, {.name = "watchReplayButton",
                      .parent = over,
                      .rect = {{270.0f, 338.0f}, {280.0f, 58.0f}},
                      .caption = "WATCH REPLAY",
                      .color = Palette::kWall,
                      .onClick = std::move(onClick),
                      .order = 303});
}

}  // namespace scenes
