/*
 * Builds the strip at the top of the game screen, the pause and fast-forward buttons, the pause
 * menu, the back key's behaviour and the replay badges. GameHud::build puts the strip under
 * "Canvas" and the pause menu under a separate "pauseParent", then returns the objects for
 * GameFlow to wire up. Whether the game is paused is read from the menu's active flag and the time
 * scale, with no flag kept here. Other code reaches the labels by path, such as
 * "Canvas/Game/replayBadge/caption", so object names must change together with their lookups.
 * Drawing orders run from 20 for the strip to 102 for the menu's button.
 */
#include "scenes/GameHud.hpp"

#include <string>

#include "display/ReferenceCanvas.hpp"
#include "menus/BackKey.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "run/FastForward.hpp"
#include "run/MyPauseMenu.hpp"
#include "run/ReviveScreen.hpp"
#include "run/pauseParent.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using Align = platform::Label::Align;

namespace {

// With a strip 96 high this puts its edges at 864 and 960; the daily badge, whose top is at 860,
// relies on that lower edge.
constexpr float kTopY = 912.0f;  // centre line of the top strip
constexpr Color kStripColor = Color::rgb255(30, 33, 57);
// The score's column, between the money and the buttons (186..354).
constexpr float kScoreWidth = 168.0f;

// Left-handed layout: the strip mirrored, buttons on the left, money on the
// right.
struct Side {
  bool left;
  // Mirrors a centre, not a box: on a canvas 540 wide the coin at 30 goes to 510 and keeps its
  // size. Text alignment is not covered and has to be flipped separately. Whatever sits on the
  // middle line maps to itself, which is why the score is placed without it.
  float x(float rightHanded) const {
    return left ? game::ReferenceCanvas::kSize.x - rightHanded : rightHanded;
  }
};

// Makes the strip and its labels with placeholder values. They are all children of the strip, so
// one lookup from "Canvas/Game" finds any of them by name.
GameObject& buildCanvas(Engine& e, GameObject& root, Side side) {
  // Opaque: the newest line's big shapes reach above the ceiling, and enter
  // the field from under the strip instead of over the score. Its colour is
  // the wall's over the background, so the wall-coloured buttons stand out.
  GameObject& canvas = PageChrome::image(e, {.name = "Game",
                                             .parent = &root,
                                             .rect = {{game::ReferenceCanvas::kCenter.x, kTopY},
                                                      {game::ReferenceCanvas::kSize.x, 96.0f}},
                                             .color = kStripColor,
                                             .order = 20});
  PageChrome::label(e, {.name = "score",
                        .parent = &canvas,
                        .rect = {{270.0f, kTopY + 6.0f}, {kScoreWidth, 60.0f}},
                        .text = "0",
                        .capHeight = 34.0f,
                        .color = Palette::kText,
                        .order = 22});
  PageChrome::label(e, {.name = "scoreCaption",
                        .parent = &canvas,
                        .rect = {{270.0f, kTopY - 30.0f}, {kScoreWidth, 20.0f}},
                        .text = "SCORE",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kText.withAlpha(0.55f),
                        .order = 22});
  // The coin: a gold disc with a darker rim, the money beside it; the best
  // score on the row below.
  constexpr float coinY = kTopY + 16.0f, bestY = kTopY - 22.0f;
  // Text starts at the outer edge of the screen and grows towards the score, so a longer number
  // never moves away from its coin or caption. The mirrored layout needs the opposite alignment
  // for that.
  const Align outward = side.left ? Align::Right : Align::Left;
  // The darker disc is the parent and the 22-pixel face its child, which leaves a rim 4 pixels
  // wide. Hiding "coin" therefore takes away the whole coin but not the money beside it.
  GameObject& coin = PageChrome::image(e, {.name = "coin",
                                           .parent = &canvas,
                                           .rect = {{side.x(30.0f), coinY}, {30.0f, 30.0f}},
                                           .color = Palette::kGold.scaled(0.7f),
                                           .radius = 15.0f,
                                           .order = 22});
  PageChrome::image(e, {.name = "coinFace",
                        .parent = &coin,
                        .rect = {{side.x(30.0f), coinY}, {22.0f, 22.0f}},
                        .color = Palette::kGold,
                        .radius = 11.0f,
                        .order = 23});
  // Counts in full, shrunk to stay clear of the score: the largest count
  // just fits at the smallest caption size.
  PageChrome::label(e, {.name = "moneyScore",
                        .parent = &canvas,
                        .rect = {{side.x(115.0f), coinY}, {134.0f, 40.0f}},
                        .text = "0",
                        .capHeight = 24.0f,
                        .color = Palette::kGold,
                        .align = outward,
                        .order = 22});
  // Ends at x 74, just where the box of the value begins, so caption and number read as one line
  // in either layout.
  PageChrome::label(e, {.name = "bestCaption",
                        .parent = &canvas,
                        .rect = {{side.x(44.0f), bestY}, {60.0f, 20.0f}},
                        .text = "BEST",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kText.withAlpha(0.55f),
                        .align = outward,
                        .order = 22});
  // Starts empty and is found again by name: GameFlow attaches HudBest to it, which has the best
  // score and the two colours.
  PageChrome::label(e, {.name = "best",
                        .parent = &canvas,
                        .rect = {{side.x(141.0f), bestY}, {134.0f, 26.0f}},
                        .text = "",
                        .capHeight = 15.0f,
                        .color = Palette::kText,
                        .align = outward,
                        .order = 22});
  // Balls owned, under the main shooter.
  PageChrome::label(e, {.name = "ballCount",
                        .parent = &canvas,
                        .rect = {{270.0f, 62.0f}, {120.0f, 28.0f}},
                        .text = "x0",
                        .capHeight = 16.0f,
                        .color = Palette::kText.withAlpha(0.85f),
                        .order = 22});
  // The strip and not its parent, because the buttons and the replay badges are added to it later.
  return canvas;
}

// Builds the menu once and leaves it hidden, so that pausing only has to switch it on. The camera
// is passed through to MyPauseMenu.
void buildPauseMenu(Engine& e, GameObject& root, GameObject& camera,
                    std::function<void()> toStartMenu) {
  // Covers the whole canvas at order 100, above the strip and its buttons (20 to 25), so the
  // head-up display is dimmed along with the field.
  GameObject& menu = PageChrome::image(e, {.name = "PauseMenu",
                                           .parent = &root,
                                           .rect = game::ReferenceCanvas::kFull,
                                           .color = Color{0.02f, 0.02f, 0.06f, 0.78f},
                                           .order = 100});
  PageChrome::label(e, {.name = "title",
                        .parent = &menu,
                        .rect = {{270.0f, 560.0f}, {400.0f, 80.0f}},
                        .text = "PAUSED",
                        .capHeight = 52.0f,
                        .color = Palette::kText,
                        .order = 101});
  PageChrome::label(e, {.name = "hint",
                        .parent = &menu,
                        .rect = {{270.0f, 480.0f}, {400.0f, 40.0f}},
                        .text = "Tap to resume",
                        .capHeight = 20.0f,
                        .color = Palette::kText.withAlpha(0.7f),
                        .order = 101});
  // One order above the title and hint, so the button lies in front of them and of the full-screen
  // backdrop.
  GameHud::button(e, {.name = "menuButton",
                      .parent = &menu,
                      .rect = {{270.0f, 360.0f}, {220.0f, 64.0f}},
                      .caption = "MENU",
                      .color = Palette::kWall,
                      .onClick = std::move(toStartMenu),
                      .order = 102});
  menu.addComponent<game::MyPauseMenu>().camera = &camera;
  // Done last, once the menu is complete. An active menu means a paused game to the back key, so a
  // menu left on would make the first press a resume.
  menu.setActive(false);
}

// Pauses only a game that runs: while an end-of-run panel shows (time
// stopped, no pause menu) or the game is paused already, nothing happens.
// Pausing under the revive panel would let the resume tap restart the run
// behind the panels.
void pauseIfRunning(Engine& e, game::pauseParent& pause) {
  // Any scale above zero counts as running, not just 1, so a game at another speed can be paused
  // too.
  if (e.time().timeScale() > 0.0f) pause.pause();
}

// Escape (or P, a pad's Start or B) pauses a running game and resumes a
// paused one; on the revive panel it gives the revive up; on the game-over
// panel it does nothing.
void bindEscape(Engine& e, GameObject& pauseRoot) {
  // Needs a pauseRoot that already has its pauseParent component and its menu, because both
  // pointers are used later without a check. That is why build calls this after buildPauseMenu.
  auto* pause = pauseRoot.getComponent<game::pauseParent>();
  GameObject* menu = pauseRoot.find("PauseMenu");
  auto& key = pauseRoot.addComponent<game::BackKey>();
  key.pauseKeyToo = true;
  // The open menu is tested first, so a press there always resumes. The revive panel is looked up
  // at each press and not stored, because GameFlow builds it only after the head-up display, and a
  // scene without one just falls through to the last branch. That branch is harmless on the
  // game-over panel, where time stands still.
  key.onBack = [&e, pause, menu] {
    if (menu->activeSelf())
      menu->getComponent<game::MyPauseMenu>()->resume();
    else if (GameObject* revive = e.find("reviveCanvas/revivePanel");
             revive && revive->activeSelf())
      revive->getComponent<game::ReviveScreen>()->giveUp();
    else
      pauseIfRunning(e, *pause);
  };
}

}  // namespace

// The camera goes to both the pause component and the pause menu. toStartMenu runs when MENU is
// pressed in the pause menu; it is moved along to that button, so it must not be used here after
// buildPauseMenu.
GameHud::Parts GameHud::build(Engine& e, GameObject& camera, bool leftHanded,
                              std::function<void()> toStartMenu) {
  GameObject& root = e.createObject("Canvas");
  const Side side{leftHanded};
  GameObject& canvas = buildCanvas(e, root, side);

  // A root of its own and not a child of "Canvas", so the two can be switched separately; the
  // transition gets them as two fields.
  GameObject& pauseRoot = e.createObject("pauseParent");
  auto* pause = &pauseRoot.addComponent<game::pauseParent>();
  pause->camera = &camera;
  // Made after the pause component, whose pointer its callback keeps. The click takes the same
  // guarded path as the key, so neither can pause a game whose time is stopped.
  GameObject& pauseButton =
      PageChrome::button(e, {.name = "pauseButton",
                             .parent = &canvas,
                             .rect = {{side.x(500.0f), kTopY}, {56.0f, 56.0f}},
                             .fill = Palette::kWall,
                             .radius = 16.0f,
                             .onClick = [&e, pause] { pauseIfRunning(e, *pause); },
                             .order = 24});
  // Two bars 8 wide, 8 to each side of the button's centre at 500: 488..496 and 504..512.
  // Mirrored, they swap places and look the same. As children of the button they follow it.
  for (float x : {side.x(492.0f), side.x(508.0f)})
    PageChrome::image(e, {.name = "bar",
                          .parent = &pauseButton,
                          .rect = {{x, kTopY}, {8.0f, 24.0f}},
                          .color = Palette::kText,
                          .radius = 3.0f,
                          .order = 25});
  // Fast-forward, beside the pause button.
  GameObject& ffButton = PageChrome::button(e, {.name = "fastForwardButton",
                                                .parent = &canvas,
                                                .rect = {{side.x(436.0f), kTopY}, {56.0f, 56.0f}},
                                                .fill = Palette::kWall,
                                                .radius = 16.0f,
                                                .order = 24});
  // The component lives on the button it serves, so the button has to be made first, without a
  // callback; the click is attached below, once ff exists.
  auto& ff = ffButton.addComponent<game::FastForward>();
  // FastForward gets the label itself, so it can change the text without a lookup by name.
  ff.caption = PageChrome::label(e, {.name = "caption",
                                     .parent = &ffButton,
                                     .rect = {{side.x(436.0f), kTopY}, {56.0f, 56.0f}},
                                     .text = "1x",
                                     .capHeight = 18.0f,
                                     .color = Palette::kText,
                                     .order = 25})
                   .getComponent<platform::Label>();
  ffButton.getComponent<platform::Button>()->onClick = [&ff] { ff.cycle(); };
  buildPauseMenu(e, pauseRoot, camera, std::move(toStartMenu));
  bindEscape(e, pauseRoot);

  GameObject& fade = PageChrome::fadeCanvas(e, true);
  // All four are object pointers, so a wrong order would still compile: the canvas root, the
  // strip, the fade and the pause root.
  return {&root, &canvas, &fade, &pauseRoot};
}

// Call it after build, and once per scene, since each call adds three more pills. Without the
// strip it does nothing.
void GameHud::addReplayBadge(Engine& e, int speed) {
  GameObject* canvas = e.find("Canvas/Game");
  if (!canvas) return;
  // Draws a filled shape and its caption in the same rectangle. The corner radius is half the
  // height, so the ends are round at any size: a pill 24 high gets a radius of 12. The caption is
  // a child named "caption", the name the two show methods search for.
  const auto pill = [&](const char* name, platform::Rect r, platform::Color fill,
                        const char* text) -> GameObject& {
    GameObject& p = PageChrome::image(e, {.name = name,
                                          .parent = canvas,
                                          .rect = r,
                                          .color = fill,
                                          .radius = r.size.y * 0.5f,
                                          .order = 22});
    PageChrome::label(e, {.name = "caption",
                          .parent = &p,
                          .rect = r,
                          .text = text,
                          .capHeight = 15.0f,
                          .color = Palette::kText,
                          .order = 23});
    return p;
  };
  // The three are plain images without a callback; a tap on them is not handled here.
  pill("replayBadge", kReplaySpeed, Palette::kDanger.withAlpha(0.85f), "REPLAY");
  pill("replayPause", kReplayPause, Palette::kWall.withAlpha(0.9f), "PAUSE");
  pill("replayClose", kReplayClose, Palette::kWall.withAlpha(0.9f), "CLOSE");
  // Replaces the bare "REPLAY" at once, so a replay that starts at a higher speed shows it from
  // the beginning.
  showReplaySpeed(e, speed);
}

// The caption names what a tap will do, not the present state: PLAY while paused, PAUSE while
// running. Before addReplayBadge has run the path is not found and the call has no effect.
void GameHud::showReplayPaused(Engine& e, bool paused) {
  GameObject* caption = e.find("Canvas/Game/replayPause/caption");
  if (!caption) return;
  if (auto* label = caption->getComponent<platform::Label>())
    label->text = paused ? "PLAY" : "PAUSE";
}

// A speed of 1 or less shows plain "REPLAY", while 4 shows "REPLAY 4x". The text is built anew on
// each call, so repeated calls do not add up.
void GameHud::showReplaySpeed(Engine& e, int speed) {
  GameObject* caption = e.find("Canvas/Game/replayBadge/caption");
  if (!caption) return;
  if (auto* label = caption->getComponent<platform::Label>())
    label->text = speed > 1 ? "REPLAY " + std::to_string(speed) + "x" : std::string("REPLAY");
}

// The shared captioned button of the game and menu pages. def is taken by value so that its
// callback can be moved into the button; the other fields are still read after that. The caption
// fills the same rectangle at order + 1, so keep that order free for it: the pause menu's button
// at 102 has its text at 103.
GameObject& GameHud::button(Engine& e, ButtonDef def) {
  GameObject& b = PageChrome::button(e, {.name = def.name,
                                         .parent = def.parent,
                                         .rect = def.rect,
                                         .fill = def.color,
                                         .radius = 18.0f,
                                         .onClick = std::move(def.onClick),
                                         .order = def.order});
  PageChrome::label(e, {.name = "caption",
                        .parent = &b,
                        .rect = def.rect,
                        .text = def.caption,
                        .capHeight = 22.0f,
                        .color = Palette::kText,
                        .order = def.order + 1});
  return b;
}

}  // namespace scenes
