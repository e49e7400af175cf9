#include "scenes/PageChrome.hpp"

#include "display/CoverFade.hpp"
#include "display/ForceCameraRatio.hpp"
#include "menus/BackKey.hpp"
#include "menus/SaveMarker.hpp"
#include "menus/SceneTransition.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/Player.hpp"
#include "scenes/Palette.hpp"
#include "scenes/SceneRegistry.hpp"
#include "sound/SoundBoard.hpp"

namespace scenes {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Vec2;

namespace {

constexpr int kCoverOrder = 1000;

platform::Widget& widget(GameObject& o, Vec2 center, Vec2 size, int order) {
  auto& w = o.addComponent<platform::Widget>();
  w.center = center;
  w.size = size;
  w.order = order;
  return w;
}

}  // namespace

PageChrome::Basics PageChrome::basics(Engine& e) {
  GameObject& cam = e.createObject("Main Camera");
  const Vec2 ref = platform::CanvasScaler::kReference;
  cam.setPosition({ref.x * 0.5f, ref.y * 0.5f, -10.0f});
  auto& c = cam.addComponent<platform::Camera>();
  c.orthographicSize = ref.y * 0.5f;
  c.clearColor = Palette::kBackground;
  // The page keeps the canvas's 9:16 rectangle, so world-space pictures and
  // text stay on their widgets; the bars around it are the page background.
  auto& ratio = cam.addComponent<game::ForceCameraRatio>();
  ratio.ratio = {9.0f, 16.0f};
  ratio.letterBoxCameraColor = Palette::kBackground;

  auto& player = e.createObject("Player").addComponent<game::Player>();
  auto& transition = e.createObject("SceneTransition").addComponent<game::SceneTransition>();
  transition.player = &player;
  saveMarker(e);
  return {&player, &transition};
}

GameObject& PageChrome::saveMarker(Engine& e) {
  GameObject& holder = e.createObject("saveMarker");
  auto& m = holder.addComponent<game::SaveMarker>();
  // A dim strip along the foot, the reason in the muted ink with a red dot.
  m.marker = &image(e, "marker", &holder, {270.0f, 14.0f}, {540.0f, 24.0f},
                    Palette::kBackground.withAlpha(0.8f), 0.0f, kCoverOrder - 10);
  image(e, "dot", m.marker, {14.0f, 14.0f}, {8.0f, 8.0f}, Palette::kDanger, 4.0f, kCoverOrder - 9);
  m.label = label(e, "text", m.marker, {280.0f, 14.0f}, {512.0f, 20.0f}, "", 9.0f, Palette::kMuted,
                  platform::Label::Align::Left, kCoverOrder - 9)
                .getComponent<platform::Label>();
  return holder;
}

GameObject& PageChrome::image(Engine& e, const std::string& name, GameObject* parent, Vec2 center,
                              Vec2 size, Color color, float radius, int order) {
  GameObject& o = e.createObject(name, parent);
  widget(o, center, size, order);
  auto& i = o.addComponent<platform::Image>();
  i.color = color;
  i.cornerRadius = radius;
  return o;
}

GameObject& PageChrome::picture(Engine& e, const std::string& name, GameObject* parent, Vec2 center,
                                Vec2 size, const platform::Sprite& sprite, Color color, int order) {
  GameObject& o = e.createObject(name, parent);
  widget(o, center, size, order);
  auto& i = o.addComponent<platform::Image>();
  i.hasSprite = true;
  i.sprite = sprite;
  i.spriteColor = color;
  return o;
}

GameObject& PageChrome::label(Engine& e, const std::string& name, GameObject* parent, Vec2 center,
                              Vec2 size, const std::string& text, float capHeight, Color color,
                              platform::Label::Align align, int order) {
  GameObject& o = e.createObject(name, parent);
  widget(o, center, size, order);
  auto& l = o.addComponent<platform::Label>();
  l.text = text;
  l.size = capHeight;
  l.color = color;
  l.align = align;
  return o;
}

GameObject& PageChrome::button(Engine& e, const std::string& name, GameObject* parent, Vec2 center,
                               Vec2 size, Color fill, float radius, std::function<void()> onClick,
                               int order) {
  GameObject& o = hitArea(e, name, parent, center, size, std::move(onClick), order);
  auto& i = o.addComponent<platform::Image>();
  i.color = fill;
  i.cornerRadius = radius;
  return o;
}

GameObject& PageChrome::hitArea(Engine& e, const std::string& name, GameObject* parent, Vec2 center,
                                Vec2 size, std::function<void()> onClick, int order) {
  GameObject& o = e.createObject(name, parent);
  widget(o, center, size, order).interactable = true;
  // Every button ticks; the shop gives its buttons their own sounds.
  o.addComponent<platform::Button>().onClick = [&e, click = std::move(onClick)] {
    game::SoundBoard::play(e, game::SoundCue::Button);
    if (click) click();
  };
  return o;
}

GameObject& PageChrome::card(Engine& e, const std::string& name, GameObject* parent, Vec2 center,
                             Vec2 size, Color color, float radius, int sortingOrder) {
  GameObject& o = e.createObject(name, parent);
  o.setPosition({center.x, center.y, 0.0f});
  auto& r = o.addComponent<platform::SpriteRenderer>();
  r.sprite = platform::Sprite::roundedBox(name, size, radius);
  r.color = color;
  r.sortingOrder = sortingOrder;
  return o;
}

GameObject& PageChrome::worldText(Engine& e, const std::string& name, GameObject* parent,
                                  Vec2 center, const std::string& text, float capHeight,
                                  Color color, int sortingOrder) {
  GameObject& o = e.createObject(name, parent);
  o.setPosition({center.x, center.y, 0.0f});
  auto& t = o.addComponent<platform::TextMesh>();
  t.text = text;
  t.height = capHeight;
  t.color = color;
  t.sortingOrder = sortingOrder;
  return o;
}

GameObject* PageChrome::header(Engine& e, game::SceneTransition& nav, const std::string& title,
                               const char* moneyHolder) {
  using Align = platform::Label::Align;
  constexpr float y = 896.0f;
  GameObject& bar = e.createObject("header");
  // Back to the start menu; the hit area is larger than the disc it shows.
  GameObject& back = hitArea(
      e, "backButton", &bar, {56.0f, y}, {84.0f, 84.0f}, [&nav] { nav.loadGame(); }, 20);
  // Escape does what the back button does.
  back.addComponent<game::BackKey>().onBack = [&nav] { nav.loadGame(); };
  image(e, "disc", &back, {56.0f, y}, {64.0f, 64.0f}, Palette::kCardRaised, 32.0f, 20);
  label(e, "backArrow", &back, {55.0f, y}, {64.0f, 64.0f}, "\xE2\x86\x90", 26.0f, Palette::kText,
        Align::Center, 21);
  label(e, "title", &bar, {270.0f, y}, {300.0f, 60.0f}, title, 24.0f, Palette::kText, Align::Center,
        20);

  if (!moneyHolder) return nullptr;
  // The coin chip: a world pill so that the world-space amount shows on it.
  GameObject& chip =
      card(e, moneyHolder, &bar, {456.0f, y}, {132.0f, 52.0f}, Palette::kCardRaised, 26.0f, 0);
  picture(e, "coin", &chip, {414.0f, y}, {30.0f, 30.0f},
          platform::Sprite::circle("coin", 1.0f, 0.16f), Palette::kGold, 21);
  worldText(e, "moneyScore", &chip, {472.0f, y}, "0", 18.0f, Palette::kGold, 2);
  return &chip;
}

GameObject& PageChrome::fadeCanvas(Engine& e, bool coverAtLoad) {
  GameObject& holder = e.createObject("fadeCanvas");
  const Vec2 ref = platform::CanvasScaler::kReference;
  GameObject& cover = image(e, "panelFadeTransition", &holder, ref * 0.5f, ref,
                            Palette::kBackground, 0.0f, kCoverOrder);
  // It swallows taps while it shows, and fades out over its half second.
  cover.getComponent<platform::Widget>()->interactable = true;
  cover.addComponent<game::CoverFade>().seconds = 0.5f;
  cover.setActive(coverAtLoad);
  return holder;
}

}  // namespace scenes
