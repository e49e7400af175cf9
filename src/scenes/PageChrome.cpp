/*
 * Builds the parts that pages share, from whole-page fixtures down to single labels and buttons.
 * The camera is set up so that one world unit is one canvas pixel, which lets widgets and
 * world-space sprites take the same coordinates and line up. A page calls basics() before
 * header(), since the back button needs the transition it returns. The save marker, header and
 * fade canvas are put together from the small builders, and what lies on top is settled by order
 * numbers, with the fade cover highest.
 */
#include "scenes/PageChrome.hpp"

#include <algorithm>

#include "display/CoinAmount.hpp"
#include "display/CoverFade.hpp"
#include "display/ForceCameraRatio.hpp"
#include "display/ReferenceCanvas.hpp"
#include "menus/BackKey.hpp"
#include "menus/SaveMarker.hpp"
#include "menus/SceneTransition.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Button.hpp"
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

// The save marker counts down from this: 990 for its strip, 991 for its dot and text. The cover
// therefore lies over the marker, and the marker over the header's 20 and 21.
constexpr int kCoverOrder = 1000;

// Rects are canvas positions even for an object with a parent: the back button's disc repeats its
// parent's centre instead of giving an offset. The widget is returned so that a caller can go on
// to make it interactable.
platform::Widget& widget(GameObject& o, platform::Rect rect, int order) {
  auto& w = o.addComponent<platform::Widget>();
  w.center = rect.center;
  w.size = rect.size;
  w.order = order;
  return w;
}

}  // namespace

// The returned pointers lead to components held by scene objects, so they are good only while this
// scene stands and are not the caller's to delete.
PageChrome::Basics PageChrome::basics(Engine& e) {
  GameObject& cam = e.createObject("Main Camera");
  const Vec2 centre = game::ReferenceCanvas::kCenter;
  cam.setPosition({centre.x, centre.y, -10.0f});
  auto& c = cam.addComponent<platform::Camera>();
  // Half the canvas height, with the camera at the canvas centre: the view runs from y = 0 to the
  // full height. This size and the position above must change together.
  c.orthographicSize = centre.y;
  c.clearColor = Palette::kBackground;
  // The page keeps the canvas's rectangle, so world-space pictures and text
  // stay on their widgets; the bars around it are the page background.
  auto& ratio = cam.addComponent<game::ForceCameraRatio>();
  ratio.ratio = game::ReferenceCanvas::kSize;
  ratio.letterBoxCameraColor = Palette::kBackground;

  auto& player = e.createObject("Player").addComponent<game::Player>();
  auto& transition = e.createObject("SceneTransition").addComponent<game::SceneTransition>();
  transition.player = &player;
  saveMarker(e);
  return {&player, &transition};
}

// The component sits on the holder, while the dot and text hang under the strip it points to, so
// the strip can be shown or hidden with all its contents and the component stays outside.
GameObject& PageChrome::saveMarker(Engine& e) {
  GameObject& holder = e.createObject("saveMarker");
  auto& m = holder.addComponent<game::SaveMarker>();
  // A dim strip along the foot, the reason in the muted ink with a red dot;
  // two lines, since a reason may be long.
  constexpr float kStripHeight = 50.0f, y = kStripHeight * 0.5f;
  m.marker = &image(e, {.name = "marker",
                        .parent = &holder,
                        .rect = {{game::ReferenceCanvas::kCenter.x, y},
                                 {game::ReferenceCanvas::kSize.x, kStripHeight}},
                        .color = Palette::kBackground.withAlpha(0.8f),
                        .order = kCoverOrder - 10});
  // With y at 25 the dot's centre is 35.5, in the upper half of the strip, level with the first of
  // two lines rather than between them.
  image(e, {.name = "dot",
            .parent = m.marker,
            .rect = {{14.0f, y + 10.5f}, {8.0f, 8.0f}},
            .color = Palette::kDanger,
            .radius = 4.0f,
            .order = kCoverOrder - 9});
  // The text spans x 24 to 536, starting 6 pixels after the dot, which ends at 18. Left alignment
  // keeps that gap for short reasons too.
  m.label = label(e, {.name = "text",
                      .parent = m.marker,
                      .rect = {{280.0f, y}, {512.0f, kStripHeight - 4.0f}},
                      .text = "",
                      .capHeight = PageChrome::kSmallestCaption,
                      .color = Palette::kMuted,
                      .align = platform::Label::Align::Left,
                      .order = kCoverOrder - 9,
                      .maxLines = 2})
                .getComponent<platform::Label>();
  return holder;
}

// A radius of half the side gives a circle, as with the 64-pixel disc and its radius of 32.
GameObject& PageChrome::image(Engine& e, const ImageDef& def) {
  GameObject& o = e.createObject(def.name, def.parent);
  widget(o, def.rect, def.order);
  auto& i = o.addComponent<platform::Image>();
  i.color = def.color;
  i.cornerRadius = def.radius;
  return o;
}

// The tint goes to the sprite's own colour; the plain fill colour that image() sets is left alone
// here.
GameObject& PageChrome::picture(Engine& e, const PictureDef& def) {
  GameObject& o = e.createObject(def.name, def.parent);
  widget(o, def.rect, def.order);
  auto& i = o.addComponent<platform::Image>();
  i.hasSprite = true;
  i.sprite = def.sprite;
  i.spriteColor = def.color;
  return o;
}

GameObject& PageChrome::label(Engine& e, const LabelDef& def) {
  GameObject& o = e.createObject(def.name, def.parent);
  widget(o, def.rect, def.order);
  auto& l = o.addComponent<platform::Label>();
  l.text = def.text;
  // Never below the readable minimum, whatever a caller asks for.
  l.size = std::max(def.capHeight, kSmallestCaption);
  l.color = def.color;
  l.align = def.align;
  // The same floor as above, so the starting size is never under the minimum.
  l.minSize = kSmallestCaption;
  l.maxLines = def.maxLines;
  return o;
}

// Draws no caption; a caller adds a label with a higher order. The hit area and the fill share one
// object, so what is seen is exactly what can be pressed.
GameObject& PageChrome::button(Engine& e, ButtonDef def) {
  GameObject& o = hitArea(e, {.name = std::move(def.name),
                              .parent = def.parent,
                              .rect = def.rect,
                              .onClick = std::move(def.onClick),
                              .order = def.order});
  auto& i = o.addComponent<platform::Image>();
  i.color = def.fill;
  i.cornerRadius = def.radius;
  return o;
}

// Taken by value because the click is moved into the button's closure. That closure also refers to
// the engine, which must outlive the button.
GameObject& PageChrome::hitArea(Engine& e, HitAreaDef def) {
  GameObject& o = e.createObject(def.name, def.parent);
  widget(o, def.rect, def.order).interactable = true;
  // Every button ticks; the shop gives its buttons their own sounds.
  o.addComponent<platform::Button>().onClick = [&e, click = std::move(def.onClick)] {
    game::SoundBoard::play(e, game::SoundCue::Button);
    // A button without an action still ticks; calling an empty std::function would throw.
    if (click) click();
  };
  return o;
}

// A world-space sprite with no widget: it cannot be pressed, and it is layered by sortingOrder
// among sprites and world text, not by widget order.
GameObject& PageChrome::card(Engine& e, const CardDef& def) {
  GameObject& o = e.createObject(def.name, def.parent);
  o.setPosition({def.rect.center.x, def.rect.center.y, 0.0f});
  auto& r = o.addComponent<platform::SpriteRenderer>();
  r.sprite = platform::Sprite::roundedBox(def.name, def.rect.size, def.radius);
  r.color = def.color;
  r.sortingOrder = def.sortingOrder;
  return o;
}

// Takes a centre and no rect, so nothing here limits the width; the header passes its amount to
// coinBeside() with a slot to keep to.
GameObject& PageChrome::worldText(Engine& e, const WorldTextDef& def) {
  GameObject& o = e.createObject(def.name, def.parent);
  o.setPosition({def.center.x, def.center.y, 0.0f});
  auto& t = o.addComponent<platform::TextMesh>();
  t.text = def.text;
  t.height = std::max(def.capHeight, kSmallestCaption);
  // The page camera's unit is a canvas pixel: the captions' floor holds.
  t.minHeight = kSmallestCaption;
  t.color = def.color;
  t.sortingOrder = def.sortingOrder;
  return o;
}

// Returns the coin chip, or null when moneyHolder is null. Both the button and the Escape key hold
// a reference to nav, so it must live as long as the header.
GameObject* PageChrome::header(Engine& e, game::SceneTransition& nav, const std::string& title,
                               const char* moneyHolder) {
  constexpr float y = 896.0f;
  GameObject& bar = e.createObject("header");
  // Back to the start menu; the hit area is larger than the disc it shows.
  GameObject& back = hitArea(e, {.name = "backButton",
                                 .parent = &bar,
                                 .rect = {{56.0f, y}, {84.0f, 84.0f}},
                                 .onClick = [&nav] { nav.loadGame(); },
                                 .order = 20});
  // Escape does what the back button does.
  back.addComponent<game::BackKey>().onBack = [&nav] { nav.loadGame(); };
  image(e, {.name = "disc",
            .parent = &back,
            .rect = {{56.0f, y}, {64.0f, 64.0f}},
            .color = Palette::kCardRaised,
            .radius = 32.0f,
            .order = 20});
  label(e, {.name = "backArrow",
            .parent = &back,
            .rect = {{55.0f, y}, {64.0f, 64.0f}},
            .text = "\xE2\x86\x90",
            .capHeight = 26.0f,
            .color = Palette::kText,
            .order = 21});
  // Centred on the page, or between the back button and the coin chip,
  // which takes the largest count in full.
  constexpr float chipX = 434.0f, chipWidth = 180.0f;
  // With a chip the title spans x 101 to 337, between the back button's hit area, ending at 98,
  // and the chip, starting at 344. Without one it spans 120 to 420. A wider title or chip would
  // make them overlap.
  const platform::Rect titleRect = moneyHolder ? platform::Rect{{219.0f, y}, {236.0f, 60.0f}}
                                               : platform::Rect{{270.0f, y}, {300.0f, 60.0f}};
  label(e, {.name = "title",
            .parent = &bar,
            .rect = titleRect,
            .text = title,
            .capHeight = 24.0f,
            .color = Palette::kText,
            .order = 20});

  if (!moneyHolder) return nullptr;
  // The coin chip: a world pill so that the world-space amount shows on it.
  GameObject& chip = card(e, {.name = moneyHolder,
                              .parent = &bar,
                              .rect = {{chipX, y}, {chipWidth, 52.0f}},
                              .color = Palette::kCardRaised,
                              .radius = 26.0f});
  GameObject& coin = picture(e, {.name = "coin",
                                 .parent = &chip,
                                 .rect = {{chipX - 40.0f, y}, {26.0f, 26.0f}},
                                 .sprite = platform::Sprite::circle("coin", 1.0f, 0.16f),
                                 .color = Palette::kGold,
                                 .order = 21});
  GameObject& money = worldText(e, {.name = "moneyScore",
                                    .parent = &chip,
                                    .center = {chipX + 18.0f, y},
                                    .text = "0",
                                    .capHeight = 18.0f,
                                    .color = Palette::kGold,
                                    .sortingOrder = 2});
  // The slot is 166 wide, leaving 7 pixels free at each end of the chip.
  coinBeside(money, coin, chipX, chipWidth - 14.0f);
  return &chip;
}

// The coin must carry a widget, as one from picture() does; a card() has none to find.
void PageChrome::coinBeside(GameObject& amount, GameObject& coin, float slotCenter,
                            float slotWidth) {
  auto& c = amount.addComponent<game::CoinAmount>();
  c.coin = coin.getComponent<platform::Widget>();
  c.slotCenter = slotCenter;
  c.slotWidth = slotWidth;
}

// The holder is returned rather than the cover, and only the cover is switched on or off, so the
// holder stays active even when coverAtLoad is false.
GameObject& PageChrome::fadeCanvas(Engine& e, bool coverAtLoad) {
  GameObject& holder = e.createObject("fadeCanvas");
  GameObject& cover = image(e, {.name = "panelFadeTransition",
                                .parent = &holder,
                                .rect = game::ReferenceCanvas::kFull,
                                .color = Palette::kBackground,
                                .order = kCoverOrder});
  // It swallows taps while it shows, and fades out over its half second.
  cover.getComponent<platform::Widget>()->interactable = true;
  cover.addComponent<game::CoverFade>().seconds = 0.5f;
  cover.setActive(coverAtLoad);
  return holder;
}

}  // namespace scenes
