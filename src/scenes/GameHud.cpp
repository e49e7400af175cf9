#include "scenes/GameHud.hpp"

#include "platform/Button.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Image.hpp"
#include "platform/Label.hpp"
#include "platform/Widget.hpp"
#include "run/MyPauseMenu.hpp"
#include "run/pauseParent.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Vec2;

namespace {

constexpr float kTopY = 912.0f;  // centre line of the top strip
constexpr Color kGold = Color::rgb255(255, 205, 64);

GameObject& panel(Engine& e, const char* name, GameObject* parent, Vec2 center, Vec2 size,
                  int order) {
  GameObject& o = e.createObject(name, parent);
  auto& w = o.addComponent<platform::Widget>();
  w.center = center;
  w.size = size;
  w.order = order;
  return o;
}

platform::Image& image(GameObject& o, Color color, float radius = 0.0f) {
  auto& i = o.addComponent<platform::Image>();
  i.color = color;
  i.cornerRadius = radius;
  return i;
}

platform::Label& label(GameObject& o, const char* text, float size, Color color,
                       platform::Label::Align align = platform::Label::Align::Center) {
  auto& l = o.addComponent<platform::Label>();
  l.text = text;
  l.size = size;
  l.color = color;
  l.align = align;
  return l;
}

GameObject& buildCanvas(Engine& e, GameObject& root) {
  GameObject& canvas = panel(e, "Game", &root, {270.0f, kTopY}, {540.0f, 96.0f}, 20);
  image(canvas, Palette::kWall.withAlpha(0.55f));
  label(panel(e, "score", &canvas, {270.0f, kTopY + 6.0f}, {220.0f, 60.0f}, 22), "0", 34.0f,
        Palette::kLabel);
  label(panel(e, "scoreCaption", &canvas, {270.0f, kTopY - 30.0f}, {220.0f, 20.0f}, 22), "SCORE",
        10.0f, Palette::kLabel.withAlpha(0.55f));
  // The coin: a gold disc with a darker rim, the money beside it.
  GameObject& coin = panel(e, "coin", &canvas, {34.0f, kTopY}, {30.0f, 30.0f}, 22);
  image(coin, kGold.scaled(0.7f), 15.0f);
  image(panel(e, "coinFace", &coin, {34.0f, kTopY}, {22.0f, 22.0f}, 23), kGold, 11.0f);
  label(panel(e, "moneyScore", &canvas, {112.0f, kTopY}, {120.0f, 40.0f}, 22), "0", 24.0f, kGold,
        platform::Label::Align::Left);
  // Balls owned, under the main shooter.
  label(panel(e, "ballCount", &canvas, {270.0f, 62.0f}, {120.0f, 28.0f}, 22), "x0", 16.0f,
        Palette::kLabel.withAlpha(0.85f));
  return canvas;
}

GameObject& buildPauseMenu(Engine& e, GameObject& root, GameObject& camera) {
  GameObject& menu = panel(e, "PauseMenu", &root, {270.0f, 480.0f}, {540.0f, 960.0f}, 100);
  image(menu, Color{0.02f, 0.02f, 0.06f, 0.78f});
  label(panel(e, "title", &menu, {270.0f, 560.0f}, {400.0f, 80.0f}, 101), "PAUSED", 52.0f,
        Palette::kLabel);
  label(panel(e, "hint", &menu, {270.0f, 480.0f}, {400.0f, 40.0f}, 101), "Tap to resume", 20.0f,
        Palette::kLabel.withAlpha(0.7f));
  GameObject& home = panel(e, "menuButton", &menu, {270.0f, 360.0f}, {220.0f, 64.0f}, 102);
  home.getComponent<platform::Widget>()->interactable = true;
  image(home, Palette::kWall, 18.0f);
  label(home, "MENU", 24.0f, Palette::kLabel);
  home.addComponent<platform::Button>().onClick = [&e] { e.scenes().load(0); };
  auto& m = menu.addComponent<game::MyPauseMenu>();
  m.camera = &camera;
  menu.setActive(false);
  return menu;
}

}  // namespace

GameHud::Parts GameHud::build(Engine& e, GameObject& camera) {
  GameObject& root = e.createObject("Canvas");
  GameObject& canvas = buildCanvas(e, root);

  GameObject& pauseRoot = e.createObject("pauseParent");
  pauseRoot.addComponent<game::pauseParent>().camera = &camera;
  GameObject& pauseButton = panel(e, "pauseButton", &canvas, {500.0f, kTopY}, {56.0f, 56.0f}, 24);
  pauseButton.getComponent<platform::Widget>()->interactable = true;
  image(pauseButton, Palette::kWall, 16.0f);
  for (float x : {492.0f, 508.0f})
    image(panel(e, "bar", &pauseButton, {x, kTopY}, {8.0f, 24.0f}, 25), Palette::kLabel, 3.0f);
  game::pauseParent* pause = pauseRoot.getComponent<game::pauseParent>();
  pauseButton.addComponent<platform::Button>().onClick = [pause] { pause->pause(); };
  buildPauseMenu(e, pauseRoot, camera);

  GameObject& fade = e.createObject("fadeCanvas");
  GameObject& cover =
      panel(e, "panelFadeTransition", &fade, {270.0f, 480.0f}, {540.0f, 960.0f}, 200);
  image(cover, Palette::kBackground);
  return {&root, &canvas, &fade, &pauseRoot};
}

}  // namespace scenes
