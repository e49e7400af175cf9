/*
 * Builds the start menu page: falling shapes, title, best score and coin cards, the play disc with
 * a shooter badge on either side, a row of tiles, two corner buttons and a hidden save notice. The
 * build function makes one StartMenu component and hands it pointers to objects it will work on
 * later, while the helpers in the unnamed namespace draw one part of the page each. Taps travel
 * through lambdas that hold references to the menu, the scene transition or the engine, so those
 * have to outlive the buttons. Rectangles are a centre and a size in page coordinates, for child
 * objects too, with y growing upwards.
 */
#include "scenes/StartMenuScene.hpp"

#include <functional>
#include <string>

#include "daily/DailyChallenge.hpp"
#include "display/Breathe.hpp"
#include "menus/SceneIndex.hpp"
#include "menus/SceneTransition.hpp"
#include "menus/ShooterBadge.hpp"
#include "menus/StartMenu.hpp"
#include "online/DailyLinks.hpp"
#include "online/DayLabel.hpp"
#include "online/ProfileSync.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "profile/Player.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"
#include "state/GameState.hpp"

namespace scenes {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Sprite;
using platform::Vec2;
using Align = platform::Label::Align;

namespace {

// Centre of the tile row. With a size of 88 the tiles reach from 88 to 176, and the caption boxes,
// 24 high around 64, reach from 52 to 76, which leaves 12 between tile and caption.
constexpr float kTileY = 132.0f;
// The tile centres are 101 apart, so a size of 88 leaves a gap of 13. A larger size needs wider
// spacing in kTileX.
constexpr float kTileSize = 88.0f;
constexpr float kCaptionY = 64.0f;
// Upgrades, style, the daily challenge, credits, sound: spaced so that the
// widest caption, "UPGRADES", keeps as much room from the screen's edge as
// from "STYLE".
constexpr float kTileX[5] = {68.0f, 169.0f, 270.0f, 371.0f, 472.0f};
// A caption may be wider than its tile, as long as it stays off its
// neighbours' captions.
constexpr float kCaptionWidth = 124.0f;
// Centre of the play disc. The halo, ring, arrow, hint and both shooter badges are placed relative
// to it, so moving this moves the whole group.
constexpr float kPlayY = 376.0f;

// A shape of the game falling behind the title, with its hit points.
struct Falling {
  // A function instead of a finished Sprite: the constexpr table then needs just its address, and
  // the sprite is made when the page is built.
  Sprite (*sprite)();
  Vec2 at;
  // Used as the object's scale. The sprites below are one unit across, so this is also the size on
  // the page.
  float size;
  float degrees;
  // Used directly as an index into Palette::ballColors(). The table goes up to 8, so the palette
  // needs at least nine entries.
  int colour;  // ball colour index
  // An empty string means that no text object is made; the pointer itself must not be null,
  // because its first character is read.
  const char* number;
};

// The makers from here on draw around the origin within a box from -0.5 to 0.5, so that
// Falling::size alone sets the final size. The corner radius scales too: 0.16 on a shape of size
// 62 becomes about 10.
Sprite square() { return Sprite::roundedBox("square", {1.0f, 1.0f}, 0.16f); }
Sprite circle() { return Sprite::circle("circle", 0.5f); }
Sprite diamond() {
  return Sprite::polygon("diamond", {{0, -0.5f}, {0.5f, 0}, {0, 0.5f}, {-0.5f, 0}});
}
// For the regular polygons 0.5 is the distance from the centre to a corner, so the flat sides lie
// closer in than that.
Sprite hexagon() { return Sprite::regular("hexagon", 6, 0.5f, 90.0f); }
Sprite pentagon() { return Sprite::regular("pentagon", 5, 0.5f, 90.0f); }
Sprite triangle() { return Sprite::regular("triangle", 3, 0.5f, 90.0f); }

// The centres lie between y 790 and 910, clear of the title, whose box ends at 741. The two corner
// buttons and the save notice are placed over this same band.
constexpr Falling kFalling[] = {
    {&square, {64.0f, 902.0f}, 62.0f, 12.0f, 1, "24"},
    {&hexagon, {170.0f, 846.0f}, 58.0f, 0.0f, 4, "9"},
    {&circle, {276.0f, 910.0f}, 40.0f, 0.0f, 3, ""},
    {&diamond, {378.0f, 852.0f}, 60.0f, 0.0f, 2, "3"},
    {&pentagon, {478.0f, 906.0f}, 60.0f, -8.0f, 6, "1K"},
    {&triangle, {472.0f, 796.0f}, 40.0f, 14.0f, 5, ""},
    {&square, {88.0f, 790.0f}, 36.0f, -10.0f, 8, ""},
};

// The game's shapes scattered over the top of the page; answers their objects.
std::vector<GameObject*> fallingShapes(Engine& e) {
  // Plain pointers to objects made through the engine. The number texts are left out, so whoever
  // gets this list reaches the shapes but not their numbers.
  std::vector<GameObject*> shapes;
  GameObject& holder = e.createObject("balls");
  for (const Falling& f : kFalling) {
    GameObject& o = e.createObject("shape", &holder);
    o.setPosition({f.at.x, f.at.y, 0.0f});
    o.setRotation(f.degrees);
    o.setLocalScale({f.size, f.size, 1.0f});
    auto& r = o.addComponent<platform::SpriteRenderer>();
    r.sprite = f.sprite();
    r.color = Palette::ballColors()[f.colour];
    shapes.push_back(&o);
    // The number hangs under the holder and not under its shape, since the shape's scale and
    // rotation would otherwise apply to the text as well. Its height follows the size instead: a
    // shape of 62 gets capitals of 62 * 0.26, about 16.
    if (*f.number)
      PageChrome::worldText(e, {.name = "hits",
                                .parent = &holder,
                                .center = f.at,
                                .text = f.number,
                                .capHeight = f.size * 0.26f,
                                .color = Palette::kText.withAlpha(0.8f),
                                .sortingOrder = 2});
  }
  return shapes;
}

// A page tile: a rounded card that is also the button, an icon drawn by
// drawIcon and a caption under it.
GameObject& tile(Engine& e, GameObject& row, const char* name, float x, const char* caption,
                 std::function<void()> onClick) {
  // The x given here is a page position, as the row does not lay out its children. The callback is
  // taken by value and moved on, so it is not copied again.
  GameObject& b = PageChrome::button(e, {.name = name,
                                         .parent = &row,
                                         .rect = {{x, kTileY}, {kTileSize, kTileSize}},
                                         .fill = Palette::kCard,
                                         .radius = 24.0f,
                                         .onClick = std::move(onClick),
                                         .order = 10});
  // A child of the tile, yet its rectangle uses the same page x as the tile itself. Its box of 124
  // is wider than the spacing of 101, so neighbouring boxes overlap by 23; it is the text that has
  // to stay narrow enough.
  PageChrome::label(e, {.name = "caption",
                        .parent = &b,
                        .rect = {{x, kCaptionY}, {kCaptionWidth, 24.0f}},
                        .text = caption,
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 10});
  // The caller gets the tile back so that an icon function can add its parts as children.
  return b;
}

// The icon functions take the tile as parent and its x separately, and the two must belong
// together, or the icon lands over another tile. The parts are layered by order: the tile has 10,
// the tint 11 and the drawing 12.
void upgradeIcon(Engine& e, GameObject& t, float x) {
  const Color c = Color::rgb255(46, 204, 113);
  PageChrome::image(e, {.name = "tint",
                        .parent = &t,
                        .rect = {{x, kTileY}, {62.0f, 62.0f}},
                        .color = c.withAlpha(0.16f),
                        .radius = 18.0f,
                        .order = 11});
  PageChrome::picture(
      e, {.name = "head",
          .parent = &t,
          .rect = {{x, kTileY + 9.0f}, {34.0f, 22.0f}},
          .sprite = Sprite::polygon("head", {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.8f}}),
          .color = c,
          .order = 12});
  PageChrome::image(e, {.name = "stem",
                        .parent = &t,
                        .rect = {{x, kTileY - 10.0f}, {12.0f, 20.0f}},
                        .color = c,
                        .radius = 3.0f,
                        .order = 12});
}

// Three balls of 22 stacked in a triangle. The upper two are 22 apart and touch; the lower one is
// 11 across and 19 down from each, a distance of about 21.95, so it touches both as well.
void styleIcon(Engine& e, GameObject& t, float x) {
  const auto& colours = Palette::ballColors();
  PageChrome::image(e, {.name = "tint",
                        .parent = &t,
                        .rect = {{x, kTileY}, {62.0f, 62.0f}},
                        .color = colours[2].withAlpha(0.18f),
                        .radius = 18.0f,
                        .order = 11});
  // One sprite serves the three balls; the colour is given to each picture separately.
  const Sprite ball = Sprite::circle("ball", 1.0f, 0.18f);
  PageChrome::picture(e, {.name = "ball1",
                          .parent = &t,
                          .rect = {{x - 11.0f, kTileY + 9.0f}, {22.0f, 22.0f}},
                          .sprite = ball,
                          .color = colours[1],
                          .order = 12});
  PageChrome::picture(e, {.name = "ball2",
                          .parent = &t,
                          .rect = {{x + 11.0f, kTileY + 9.0f}, {22.0f, 22.0f}},
                          .sprite = ball,
                          .color = colours[3],
                          .order = 12});
  PageChrome::picture(e, {.name = "ball3",
                          .parent = &t,
                          .rect = {{x, kTileY - 10.0f}, {22.0f, 22.0f}},
                          .sprite = ball,
                          .color = colours[4],
                          .order = 12});
}

void creditsIcon(Engine& e, GameObject& t, float x) {
  PageChrome::image(e, {.name = "tint",
                        .parent = &t,
                        .rect = {{x, kTileY}, {62.0f, 62.0f}},
                        .color = Palette::kGold.withAlpha(0.16f),
                        .radius = 18.0f,
                        .order = 11});
  // The star is a character drawn as text, not a sprite, so the label's font has to contain it.
  PageChrome::label(e, {.name = "star",
                        .parent = &t,
                        .rect = {{x, kTileY + 1.0f}, {62.0f, 62.0f}},
                        .text = "\xE2\x98\x85",
                        .capHeight = 26.0f,
                        .color = Palette::kGold,
                        .order = 12});
}

// The day's challenge: a calendar leaf with the board's UTC date, which
// turns at 00:00 UTC.
void dailyIcon(Engine& e, GameObject& t, float x) {
  // Read once and used for both the month and the day number, so the two cannot come from
  // different days if midnight UTC passes during the build.
  const game::DailyChallenge today = game::DailyChallenge::today();
  const std::string label = game::DayLabel::of(today);
  PageChrome::image(e, {.name = "tint",
                        .parent = &t,
                        .rect = {{x, kTileY}, {62.0f, 62.0f}},
                        .color = Palette::kAccent.withAlpha(0.22f),
                        .radius = 14.0f,
                        .order = 11});
  // The band fills the top of the leaf: the leaf reaches 31 above the centre, and a height of 18
  // around +22 covers +13 to +31. The date box below it ends at +11, so the two do not overlap.
  PageChrome::image(e, {.name = "leafTop",
                        .parent = &t,
                        .rect = {{x, kTileY + 22.0f}, {62.0f, 18.0f}},
                        .color = Palette::kAccent,
                        .radius = 8.0f,
                        .order = 12});
  // Takes what follows the first space, so a label such as "7 MAY" gives "MAY". Without a space,
  // find answers npos, adding 1 wraps it to 0, and the whole label is shown.
  PageChrome::label(e, {.name = "month",
                        .parent = &t,
                        .rect = {{x, kTileY + 22.0f}, {62.0f, 18.0f}},
                        .text = label.substr(label.find(' ') + 1),
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kText,
                        .order = 13});
  PageChrome::label(e, {.name = "date",
                        .parent = &t,
                        .rect = {{x, kTileY - 7.0f}, {62.0f, 36.0f}},
                        .text = std::to_string(today.day()),
                        .capHeight = 22.0f,
                        .color = Palette::kText,
                        .order = 12});
}

// The sound switch: the mute button (lit, "ON") and the unmute button (dim,
// "OFF") on the same tile; StartMenu shows one Image at a time.
void soundSwitch(Engine& e, GameObject& row, float x, game::StartMenu& menu) {
  // Makes one state of the switch. Both states share the same rectangle and order, so they lie
  // exactly on top of each other and depend on the menu to show one at a time. The lambda captures
  // by reference but is called only inside this function, so nothing it captured is used
  // afterwards.
  auto make = [&](const char* name, const char* text, Color fill, Color ink,
                  std::function<void()> onClick) -> platform::Button& {
    GameObject& b = PageChrome::button(e, {.name = name,
                                           .parent = &row,
                                           .rect = {{x, kTileY}, {kTileSize, kTileSize}},
                                           .fill = fill,
                                           .radius = 24.0f,
                                           .onClick = std::move(onClick),
                                           .order = 10});
    // The text is a component on the button's own object, unlike the tiles' captions, which are
    // child objects.
    auto& l = b.addComponent<platform::Label>();
    l.text = text;
    l.size = 19.0f;
    l.minSize = PageChrome::kSmallestCaption;
    l.color = ink;
    // The Button component comes from PageChrome::button. It is dereferenced without a test, so
    // that function must go on adding one to the object it returns.
    return *b.getComponent<platform::Button>();
  };
  // The menu is captured by reference and also keeps a pointer to each button, so the menu
  // component and the two buttons have to live equally long.
  menu.button = &make("muteButton", "\xE2\x99\xAA ON", Palette::kAccent.withAlpha(0.35f),
                      Palette::kText, [&menu] { menu.mute(); });
  menu.unmuteButton = &make("unmuteButton", "\xE2\x99\xAA OFF", Palette::kCard, Palette::kMuted,
                            [&menu] { menu.unmute(); });
  // Hangs under the row and not under one of the two buttons, so it belongs to neither state and
  // does not change with the switch.
  PageChrome::label(e, {.name = "caption",
                        .parent = &row,
                        .rect = {{x, kCaptionY}, {kCaptionWidth, 24.0f}},
                        .text = "SOUND",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 10});
}

void playDisc(Engine& e) {
  GameObject& play = e.createObject("play");
  // Not widgets that take the pointer: a tap on the disc is a tap off the
  // buttons, which starts the run.
  // The radii are clamped to half the size: these stay round as they breathe.
  GameObject& halo = PageChrome::image(e, {.name = "halo",
                                           .parent = &play,
                                           .rect = {{270.0f, kPlayY}, {220.0f, 220.0f}},
                                           .color = Palette::kGold.withAlpha(0.06f),
                                           .radius = 1000.0f,
                                           .order = 2});
  GameObject& ring = PageChrome::image(e, {.name = "ring",
                                           .parent = &play,
                                           .rect = {{270.0f, kPlayY}, {188.0f, 188.0f}},
                                           .color = Palette::kGold.withAlpha(0.14f),
                                           .radius = 1000.0f,
                                           .order = 3});
  // The halo and ring breathe by different amounts while the disc gets no Breathe component and
  // keeps its size.
  halo.addComponent<game::Breathe>().amount = 0.05f;
  ring.addComponent<game::Breathe>().amount = 0.03f;
  PageChrome::image(e, {.name = "disc",
                        .parent = &play,
                        .rect = {{270.0f, kPlayY}, {156.0f, 156.0f}},
                        .color = Palette::kGold,
                        .radius = 78.0f,
                        .order = 4});
  // Centred at 280, 10 to the right of the disc. The triangle's corners are at x -0.8, 1 and -0.8,
  // which average -0.2, so its weight lies left of its own centre and the shift makes up for that.
  PageChrome::picture(
      e, {.name = "arrow",
          .parent = &play,
          .rect = {{280.0f, kPlayY}, {58.0f, 66.0f}},
          .sprite = Sprite::polygon("arrow", {{-0.8f, -1.0f}, {1.0f, 0.0f}, {-0.8f, 1.0f}}),
          .color = Palette::kGoldDark,
          .order = 5});
  // The halo's lower edge is at 376 - 110 = 266 and this box ends at 249, which leaves 17 for the
  // halo to grow into.
  PageChrome::label(e, {.name = "hint",
                        .parent = &play,
                        .rect = {{270.0f, kPlayY - 142.0f}, {400.0f, 30.0f}},
                        .text = "TAP TO PLAY",
                        .capHeight = 18.0f,
                        .color = Palette::kText,
                        .order = 4});
}

// The side shooters beside the play disc, as they stand beside the main
// shooter in a run; both lead to the shop, where they are bought.
void shooterBadges(Engine& e, game::SceneTransition& transition) {
  // A reference into the shared game state, not a copy: the badges are given addresses inside it,
  // so the state must stay where it is for as long as the page exists.
  auto& u = game::gameState().UpgradeMenu;
  struct Side {
    const char* name;
    const char* caption;
    float x;
    // Points at the live upgrade level, so the badge can read the current value rather than the
    // one from when the page was built.
    const std::int32_t* level;
  };
  // The badges stand at 62 and 478, each 208 from the middle at 270. The Side entries last only
  // for this loop, but what the badge keeps is the level's address in the game state, which does
  // not depend on them.
  for (const Side& side : {Side{"leftShooterBadge", "LEFT", 62.0f, &u.leftNumberBallsLevel},
                           Side{"rightShooterBadge", "RIGHT", 478.0f, &u.rightNumberBallsLevel}}) {
    // Slightly below the disc's centre. Within the badge the muzzle sits 8 above this and the mark
    // 20 below it; the caption's box ends at y - 40, just under the card's edge at y - 36.
    const float y = kPlayY - 20.0f;
    GameObject& b =
        PageChrome::button(e, {.name = side.name,
                               .rect = {{side.x, y}, {72.0f, 72.0f}},
                               .fill = Palette::kCard,
                               .radius = 20.0f,
                               .onClick = [&transition] { transition.loadUpgradePage(); },
                               .order = 10});
    GameObject& muzzle = PageChrome::image(e, {.name = "muzzle",
                                               .parent = &b,
                                               .rect = {{side.x, y + 8.0f}, {26.0f, 26.0f}},
                                               .color = Palette::kShooter,
                                               .radius = 13.0f,
                                               .order = 11});
    GameObject& mark = PageChrome::label(e, {.name = "mark",
                                             .parent = &b,
                                             .rect = {{side.x, y - 20.0f}, {70.0f, 24.0f}},
                                             .text = "+",
                                             .capHeight = 16.0f,
                                             .color = Palette::kGold,
                                             .order = 11});
    PageChrome::label(e, {.name = "caption",
                          .parent = &b,
                          .rect = {{side.x, y - 50.0f}, {90.0f, 20.0f}},
                          .text = side.caption,
                          .capHeight = PageChrome::kSmallestCaption,
                          .color = Palette::kMuted,
                          .order = 10});
    // Wired last, because the badge needs the muzzle's Image and the mark's Label, which exist
    // only once those two children have been made.
    auto& badge = b.addComponent<game::ShooterBadge>();
    badge.level = side.level;
    badge.muzzle = muzzle.getComponent<platform::Image>();
    badge.mark = mark.getComponent<platform::Label>();
  }
}

// The card that tells the player their save could not be read: across the
// top of the page, over the falling shapes, gone at a tap.
GameObject& saveNotice(Engine& e, game::StartMenu& menu) {
  // With a height of 150 the card covers 785 to 935. Its orders, 30 and 31, are above those of the
  // tiles and corner buttons, so it lies over them and over the shapes.
  constexpr float y = 860.0f;
  GameObject& card = PageChrome::button(e, {.name = "saveNotice",
                                            .rect = {{270.0f, y}, {508.0f, 150.0f}},
                                            .fill = Palette::kCardRaised,
                                            .radius = 20.0f,
                                            .onClick = [&menu] { menu.dismissNotice(); },
                                            .order = 30});
  PageChrome::image(e, {.name = "edge",
                        .parent = &card,
                        .rect = {{22.0f, y}, {6.0f, 118.0f}},
                        .color = Palette::kDanger,
                        .radius = 3.0f,
                        .order = 31});
  // Three rows share the card without touching: the title's box covers 904 to 926, the message
  // 820.5 to 898.5 and the hint 795 to 811. Growing one of them means moving the others.
  PageChrome::label(e, {.name = "title",
                        .parent = &card,
                        .rect = {{284.0f, y + 55.0f}, {460.0f, 22.0f}},
                        .text = "SAVE PROBLEM",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kDanger,
                        .align = Align::Left,
                        .order = 31});
  // The message wraps to four lines between the title and the hint.
  PageChrome::label(e, {.name = "message",
                        .parent = &card,
                        .rect = {{284.0f, y - 0.5f}, {460.0f, 78.0f}},
                        .text = "",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kText,
                        .align = Align::Left,
                        .order = 31,
                        .maxLines = 4});
  PageChrome::label(e, {.name = "hint",
                        .parent = &card,
                        .rect = {{420.0f, y - 57.0f}, {192.0f, 16.0f}},
                        .text = "TAP TO CLOSE",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .align = Align::Right,
                        .order = 31});
  // Built complete but switched off, so the page opens without it until the object is made active.
  // The caller has to keep the returned reference, as nothing here stores it.
  card.setActive(false);
  return card;
}

}  // namespace

// The links may be null: the page is still built in full, the menu's events are then left at their
// default, and a tap on the daily tile does nothing. The StartMenu component has to exist before
// the parts that capture it, the sound switch and the save notice.
void StartMenuScene::build(Engine& e, const game::DailyLinks* links) {
  // Supplies the player and the scene transition. Both pointers are dereferenced at once, so
  // basics must have filled them. The references taken from them point at the objects themselves,
  // not into this local struct, so the buttons can go on using them after the function returns.
  const PageChrome::Basics basics = PageChrome::basics(e);
  game::Player& player = *basics.player;
  game::SceneTransition& transition = *basics.transition;

  GameObject& menuObject = e.createObject("StartMenu");
  auto& menu = menuObject.addComponent<game::StartMenu>();
  menu.player = &player;
  if (links) menu.events = links->sync;
  menu.balls = fallingShapes(e);

  PageChrome::label(e, {.name = "title",
                        .rect = {{270.0f, 706.0f}, {520.0f, 70.0f}},
                        .text = "SHAPEFALL",
                        .capHeight = 50.0f,
                        .color = Palette::kText,
                        .order = 2});
  PageChrome::label(e, {.name = "subtitle",
                        .rect = {{270.0f, 652.0f}, {480.0f, 24.0f}},
                        .text = "Aim  \xC2\xB7  Bounce  \xC2\xB7  Break",
                        .capHeight = 15.0f,
                        .color = Palette::kMuted,
                        .order = 2});

  // Best score and coins on world cards, so the world-space coin amount shows.
  constexpr float y = 556.0f;
  // Parent of the two amounts, the high score and the coins. The menu receives this object further
  // down; the cards and captions are kept outside it because their content is fixed.
  GameObject& game = e.createObject("game");
  // Two cards of 204 centred at 160 and 380 cover 58 to 262 and 278 to 482: a gap of 16, with the
  // pair centred on 270.
  PageChrome::card(e, {.name = "bestCard",
                       .rect = {{160.0f, y}, {204.0f, 92.0f}},
                       .color = Palette::kCard,
                       .radius = 22.0f});
  PageChrome::label(e, {.name = "bestCaption",
                        .rect = {{160.0f, y + 22.0f}, {180.0f, 20.0f}},
                        .text = "BEST",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});
  PageChrome::label(e, {.name = "highscore",
                        .parent = &game,
                        .rect = {{160.0f, y - 12.0f}, {190.0f, 40.0f}},
                        .text = "0",
                        .capHeight = 28.0f,
                        .color = Palette::kText,
                        .order = 2});
  PageChrome::card(e, {.name = "coinCard",
                       .rect = {{380.0f, y}, {204.0f, 92.0f}},
                       .color = Palette::kCard,
                       .radius = 22.0f});
  PageChrome::label(e, {.name = "coinCaption",
                        .rect = {{380.0f, y + 22.0f}, {180.0f, 20.0f}},
                        .text = "COINS",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});
  GameObject& coin = PageChrome::picture(e, {.name = "coin",
                                             .rect = {{338.0f, y - 12.0f}, {26.0f, 26.0f}},
                                             .sprite = Sprite::circle("coin", 1.0f, 0.16f),
                                             .color = Palette::kGold,
                                             .order = 2});
  GameObject& money = PageChrome::worldText(e, {.name = "moneyScore",
                                                .parent = &game,
                                                .center = {392.0f, y - 12.0f},
                                                .text = "0",
                                                .capHeight = 28.0f,
                                                .color = Palette::kGold,
                                                .sortingOrder = 2});
  // Passes the card's centre and the width the coin and amount may take together. Of the card's
  // 204, 172 leaves a margin of 16 on either side. Both objects must exist by now.
  PageChrome::coinBeside(money, coin, 380.0f, 172.0f);  // within the card
  menu.game = &game;

  playDisc(e);
  shooterBadges(e, transition);

  GameObject& row = e.createObject("buttons");
  // The tile is made as an argument of the icon call, so it exists before the icon's parts are
  // attached to it. The same kTileX entry has to appear in both calls; the other tiles below
  // follow this pattern.
  upgradeIcon(e,
              tile(e, row, "upgradeButton", kTileX[0], "UPGRADES",
                   [&transition] { transition.loadUpgradePage(); }),
              kTileX[0]);
  styleIcon(e,
            tile(e, row, "styleButton", kTileX[1], "STYLE",
                 [&transition] { transition.LoadThemePage(); }),
            kTileX[1]);
  dailyIcon(e,
            tile(e, row, "dailyButton", kTileX[2], "DAILY",
                 [links] {
                   // Tested at the tap, not at build time: the lambda keeps the pointer, so a
                   // playToday set later still works. In return, the DailyLinks object has to
                   // outlive this button.
                   if (links && links->playToday) links->playToday();
                 }),
            kTileX[2]);
  creditsIcon(e,
              tile(e, row, "creditsButton", kTileX[3], "CREDITS",
                   [&transition] { transition.LoadCredits(); }),
              kTileX[3]);
  soundSwitch(e, row, kTileX[4], menu);

  // Settings: a gear in the top right corner, above the falling shapes.
  GameObject& gear =
      PageChrome::button(e, {.name = "settingsButton",
                             .rect = {{488.0f, 904.0f}, {68.0f, 68.0f}},
                             .fill = Palette::kCard,
                             .radius = 34.0f,
                             .onClick = [&e] { e.scenes().load(game::menus::kSettings); },
                             .order = 10});
  // The gear is a text character with its box 1 above the button's centre. It has order 11 so that
  // it is drawn over the button's fill at 10.
  PageChrome::label(e, {.name = "caption",
                        .parent = &gear,
                        .rect = {{488.0f, 905.0f}, {68.0f, 68.0f}},
                        .text = "\xE2\x9A\x99",
                        .capHeight = 30.0f,
                        .color = Palette::kText,
                        .order = 11});
  // Today's board (and from it the name page) without playing first: top left,
  // across from the gear.
  GameObject& board =
      PageChrome::button(e, {.name = "boardButton",
                             .rect = {{92.0f, 904.0f}, {140.0f, 68.0f}},
                             .fill = Palette::kCard,
                             .radius = 34.0f,
                             .onClick = [&e] { e.scenes().load(game::menus::kBoard); },
                             .order = 10});
  PageChrome::label(e, {.name = "caption",
                        .parent = &board,
                        .rect = {{92.0f, 904.0f}, {140.0f, 68.0f}},
                        .text = "BOARD",
                        .capHeight = 18.0f,
                        .color = Palette::kText,
                        .order = 11});
  // The notice's tap handler calls the menu and the menu points back at the card, so each needs
  // the other to be alive.
  menu.saveNotice = &saveNotice(e, menu);

  // One cover is shared: the menu and the transition get the same object, so a change made to it
  // through one is seen by the other.
  GameObject& cover = PageChrome::fadeCanvas(e, false);
  menu.canvas = &cover;
  transition.canvas = &cover;
}

}  // namespace scenes
