#include "scenes/GameHud.hpp"

#include <string>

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
using P = PageChrome;
using Align = platform::Label::Align;

namespace {

constexpr float kTopY = 912.0f;  // centre line of the top strip

// Left-handed layout: the strip mirrored, buttons on the left, money on the
// right.
struct Side {
  bool left;
  float x(float rightHanded) const { return left ? 540.0f - rightHanded : rightHanded; }
};

GameObject& buildCanvas(Engine& e, GameObject& root, Side side) {
  GameObject& canvas = P::image(e, "Game", &root, {270.0f, kTopY}, {540.0f, 96.0f},
                                Palette::kWall.withAlpha(0.55f), 0.0f, 20);
  P::label(e, "score", &canvas, {270.0f, kTopY + 6.0f}, {220.0f, 60.0f}, "0", 34.0f, Palette::kText,
           Align::Center, 22);
  P::label(e, "scoreCaption", &canvas, {270.0f, kTopY - 30.0f}, {220.0f, 20.0f}, "SCORE", 10.0f,
           Palette::kText.withAlpha(0.55f), Align::Center, 22);
  // The coin: a gold disc with a darker rim, the money beside it; the best
  // score on the row below.
  constexpr float coinY = kTopY + 16.0f, bestY = kTopY - 22.0f;
  const Align outward = side.left ? Align::Right : Align::Left;
  GameObject& coin = P::image(e, "coin", &canvas, {side.x(34.0f), coinY}, {30.0f, 30.0f},
                              Palette::kGold.scaled(0.7f), 15.0f, 22);
  P::image(e, "coinFace", &coin, {side.x(34.0f), coinY}, {22.0f, 22.0f}, Palette::kGold, 11.0f, 23);
  P::label(e, "moneyScore", &canvas, {side.x(112.0f), coinY}, {120.0f, 40.0f}, "0", 24.0f,
           Palette::kGold, outward, 22);
  P::label(e, "bestCaption", &canvas, {side.x(44.0f), bestY}, {60.0f, 20.0f}, "BEST", 10.0f,
           Palette::kText.withAlpha(0.55f), outward, 22);
  P::label(e, "best", &canvas, {side.x(116.0f), bestY}, {110.0f, 26.0f}, "", 15.0f, Palette::kText,
           outward, 22);
  // Balls owned, under the main shooter.
  P::label(e, "ballCount", &canvas, {270.0f, 62.0f}, {120.0f, 28.0f}, "x0", 16.0f,
           Palette::kText.withAlpha(0.85f), Align::Center, 22);
  return canvas;
}

void buildPauseMenu(Engine& e, GameObject& root, GameObject& camera,
                    std::function<void()> toStartMenu) {
  GameObject& menu = P::image(e, "PauseMenu", &root, {270.0f, 480.0f}, {540.0f, 960.0f},
                              Color{0.02f, 0.02f, 0.06f, 0.78f}, 0.0f, 100);
  P::label(e, "title", &menu, {270.0f, 560.0f}, {400.0f, 80.0f}, "PAUSED", 52.0f, Palette::kText,
           Align::Center, 101);
  P::label(e, "hint", &menu, {270.0f, 480.0f}, {400.0f, 40.0f}, "Tap to resume", 20.0f,
           Palette::kText.withAlpha(0.7f), Align::Center, 101);
  GameHud::button(e, "menuButton", menu, {270.0f, 360.0f}, {220.0f, 64.0f}, "MENU", Palette::kWall,
                  std::move(toStartMenu), 102);
  menu.addComponent<game::MyPauseMenu>().camera = &camera;
  menu.setActive(false);
}

// Pauses only a game that runs: while an end-of-run panel shows (time
// stopped, no pause menu) or the game is paused already, nothing happens.
// Pausing under the revive panel would let the resume tap restart the run
// behind the panels.
void pauseIfRunning(Engine& e, game::pauseParent& pause) {
  if (e.time().timeScale() > 0.0f) pause.pause();
}

// Escape (or P, a pad's Start or B) pauses a running game and resumes a
// paused one; on the revive panel it gives the revive up; on the game-over
// panel it does nothing.
void bindEscape(Engine& e, GameObject& pauseRoot) {
  auto* pause = pauseRoot.getComponent<game::pauseParent>();
  GameObject* menu = pauseRoot.find("PauseMenu");
  auto& key = pauseRoot.addComponent<game::BackKey>();
  key.pauseKeyToo = true;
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

GameHud::Parts GameHud::build(Engine& e, GameObject& camera, bool leftHanded,
                              std::function<void()> toStartMenu) {
  GameObject& root = e.createObject("Canvas");
  const Side side{leftHanded};
  GameObject& canvas = buildCanvas(e, root, side);

  GameObject& pauseRoot = e.createObject("pauseParent");
  auto* pause = &pauseRoot.addComponent<game::pauseParent>();
  pause->camera = &camera;
  GameObject& pauseButton = P::button(
      e, "pauseButton", &canvas, {side.x(500.0f), kTopY}, {56.0f, 56.0f}, Palette::kWall, 16.0f,
      [&e, pause] { pauseIfRunning(e, *pause); }, 24);
  for (float x : {side.x(492.0f), side.x(508.0f)})
    P::image(e, "bar", &pauseButton, {x, kTopY}, {8.0f, 24.0f}, Palette::kText, 3.0f, 25);
  // Fast-forward, beside the pause button.
  GameObject& ffButton = P::button(e, "fastForwardButton", &canvas, {side.x(436.0f), kTopY},
                                   {56.0f, 56.0f}, Palette::kWall, 16.0f, {}, 24);
  auto& ff = ffButton.addComponent<game::FastForward>();
  ff.caption = P::label(e, "caption", &ffButton, {side.x(436.0f), kTopY}, {56.0f, 56.0f}, "1x",
                        18.0f, Palette::kText, Align::Center, 25)
                   .getComponent<platform::Label>();
  ffButton.getComponent<platform::Button>()->onClick = [&ff] { ff.cycle(); };
  buildPauseMenu(e, pauseRoot, camera, std::move(toStartMenu));
  bindEscape(e, pauseRoot);

  GameObject& fade = P::fadeCanvas(e, true);
  return {&root, &canvas, &fade, &pauseRoot};
}

void GameHud::addReplayBadge(Engine& e, int speed) {
  GameObject* canvas = e.find("Canvas/Game");
  if (!canvas) return;
  GameObject& badge = P::image(e, "replayBadge", canvas, {270.0f, 846.0f}, {150.0f, 30.0f},
                               Palette::kDanger.withAlpha(0.85f), 15.0f, 22);
  P::label(e, "caption", &badge, {270.0f, 846.0f}, {150.0f, 30.0f}, "REPLAY", 15.0f, Palette::kText,
           Align::Center, 23);
  showReplaySpeed(e, speed);
}

void GameHud::showReplaySpeed(Engine& e, int speed) {
  GameObject* caption = e.find("Canvas/Game/replayBadge/caption");
  if (!caption) return;
  if (auto* label = caption->getComponent<platform::Label>())
    label->text = speed > 1 ? "REPLAY " + std::to_string(speed) + "x" : std::string("REPLAY");
}

GameObject& GameHud::button(Engine& e, const char* name, GameObject& parent, platform::Vec2 at,
                            platform::Vec2 size, const char* caption, Color color,
                            std::function<void()> onClick, int order) {
  GameObject& b = P::button(e, name, &parent, at, size, color, 18.0f, std::move(onClick), order);
  P::label(e, "caption", &b, at, size, caption, 22.0f, Palette::kText, Align::Center, order + 1);
  return b;
}

}  // namespace scenes
