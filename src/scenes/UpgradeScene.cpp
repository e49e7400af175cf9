/*
 * Builds the shop page by joining two tables row by row: the shop's own, which says what a card
 * sells, and the one here, which says how it looks. Each row goes into the panel its shop entry
 * names, and its button calls that entry's purchase method on the page's single UpgradeMenu
 * component. Prices and levels are not copied into the cards: UpgradeCardLook gets pointers into
 * the global game state, and the texts for them start empty. The menu component has to exist
 * before the cards, and the panels before the loop that looks them up by name.
 */
#include "scenes/UpgradeScene.hpp"

#include <array>
#include <cassert>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "menus/CoinCounter.hpp"
#include "menus/UpgradeCardLook.hpp"
#include "menus/UpgradeMenu.hpp"
#include "online/DailyLinks.hpp"
#include "online/ProfileSync.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "profile/Player.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"
#include "sound/SoundBoard.hpp"
#include "state/GameState.hpp"

namespace scenes {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Sprite;
using platform::Vec2;
using Align = platform::Label::Align;

namespace {

// A card centred at 270 spans 20 to 520. Within it the icon tile covers 40 to 116, the text starts
// at 138 and the 128 wide price button covers 388 to 516, so there is little room to widen that
// button.
constexpr float kCardWidth = 500.0f;
constexpr float kCardHeight = 116.0f;
constexpr float kIconX = 78.0f;
constexpr float kTextLeft = 138.0f;
constexpr float kPriceX = 452.0f;

// How the page shows a row of the shop's table (UpgradeMenu::kUpgrades, which
// holds what the card sells: its item, cap, price, level and handler).
struct CardLook {
  const char* title;
  const char* description;
  // Used at full strength for the icon, faintly for the tile behind it, and as the flash colour
  // handed to UpgradeCardLook.
  Color accent;
  float y;  // the card's centre on the page
};
constexpr Color kBlue = Color::rgb255(96, 132, 255), kOrange = Color::rgb255(255, 120, 64),
                kGreen = Color::rgb255(64, 210, 130), kPurple = Color::rgb255(178, 104, 255);
// Matched to UpgradeMenu::kUpgrades by index alone, so both tables must keep the same order. A row
// too few would still compile and leave a card with null texts at y = 0. Heights step by 132
// inside a panel, which leaves 16 between cards 116 tall.
constexpr std::array<CardLook, game::UpgradeMenu::kItems> kCards = {{
    {"Fire speed", "Shoots more often", kBlue, 736.0f},
    {"Fire power", "Damage of every hit", kOrange, 604.0f},
    {"Number of balls", "Balls in the shooter", kGreen, 472.0f},
    {"Left shooter", "Fires from the left", kPurple, 326.0f},
    {"Right shooter", "Fires from the right", kPurple, 194.0f},
}};

// The shop's panels (the rows of UpgradeMenu::kUpgrades name them), each with
// the caption over its cards.
struct Panel {
  // Becomes the name of the panel object and is compared with the panel text of the shop's rows,
  // so it must be spelled as it is there.
  const char* name;
  const char* caption;
  float captionY, captionHeight;
};
// The second caption sits in the gap between the groups: the cards above end at 414 and those
// below start at 384, so a box 16 high centred at 399 leaves 7 free on both sides. Moving a card
// row means moving this too.
constexpr Panel kPanels[] = {
    {"shooterStats", "MAIN SHOOTER", 812.0f, 22.0f},
    {"skillsPanel", "SIDE SHOOTERS", 399.0f, 16.0f},
};

// A triangle pointing along (dx, dy), counter-clockwise.
Sprite arrow(float dx, float dy) {
  // Normalising keeps a diagonal arrow as big as a straight one. n is d turned a quarter to the
  // left, which makes tip, left corner, right corner run counter-clockwise. For (1, 0) the points
  // are (1, 0), (-0.6, 0.8) and (-0.6, -0.8), each at distance 1 from the centre.
  const Vec2 d = Vec2{dx, dy}.normalized();
  const Vec2 n{-d.y, d.x};
  return Sprite::polygon("arrow", {d, d * -0.6f + n * 0.8f, d * -0.6f + n * -0.8f});
}

// The icon inside the tile, drawn from a few simple pictures.
void icon(Engine& e, GameObject& tile, const char* item, Vec2 c, Color accent) {
  // Held as a string so that the tests below compare text; comparing the raw pointers with
  // literals would compare addresses.
  const std::string name = item;
  if (name == "fireSpeed") {
    // Fast forward: two arrowheads.
    const Sprite head = arrow(1.0f, 0.0f);
    // With centres 9 to the left and 11 to the right, the two 24 wide boxes overlap by 4, so the
    // heads read as one sign.
    PageChrome::picture(e, {.name = "icon",
                            .parent = &tile,
                            .rect = {{c.x - 9, c.y}, {24, 30}},
                            .sprite = head,
                            .color = accent,
                            .order = 3});
    PageChrome::picture(e, {.name = "icon2",
                            .parent = &tile,
                            .rect = {{c.x + 11, c.y}, {24, 30}},
                            .sprite = head,
                            .color = accent,
                            .order = 3});
  } else if (name == "firePower") {
    PageChrome::picture(e, {.name = "glow",
                            .parent = &tile,
                            .rect = {c, {40, 40}},
                            .sprite = Sprite::circle("glow", 1.0f),
                            .color = accent,
                            .order = 3});
    // The core shares its centre with the glow, so it needs the higher order to stay visible on
    // top.
    PageChrome::picture(e, {.name = "icon",
                            .parent = &tile,
                            .rect = {c, {24, 24}},
                            .sprite = Sprite::circle("core", 1.0f),
                            .color = Palette::kText,
                            .order = 4});
  } else if (name == "numberBalls") {
    // One sprite serves three pictures set in a triangle: one ball above and two below it, 22
    // apart.
    const Sprite ball = Sprite::circle("ball", 1.0f, 0.18f);
    PageChrome::picture(e, {.name = "icon",
                            .parent = &tile,
                            .rect = {{c.x, c.y + 10}, {18, 18}},
                            .sprite = ball,
                            .color = accent,
                            .order = 3});
    PageChrome::picture(e, {.name = "icon2",
                            .parent = &tile,
                            .rect = {{c.x - 11, c.y - 9}, {18, 18}},
                            .sprite = ball,
                            .color = accent,
                            .order = 3});
    PageChrome::picture(e, {.name = "icon3",
                            .parent = &tile,
                            .rect = {{c.x + 11, c.y - 9}, {18, 18}},
                            .sprite = ball,
                            .color = accent,
                            .order = 3});
  } else {
    // A side shooter: a muzzle and an arrow up and outward, the way it turns.
    const float side = name == "leftFireBall" ? -1.0f : 1.0f;
    // The factor side mirrors the drawing. For the left shooter it is -1, which puts the muzzle at
    // x + 9 and the arrow at x - 9, pointing along (-1, 1). An item that matches none of the names
    // tested here is drawn as the right shooter.
    PageChrome::picture(e, {.name = "icon",
                            .parent = &tile,
                            .rect = {{c.x - side * 9, c.y - 11}, {22, 22}},
                            .sprite = Sprite::circle("muzzle", 1.0f, 0.2f),
                            .color = accent,
                            .order = 3});
    PageChrome::picture(e, {.name = "icon2",
                            .parent = &tile,
                            .rect = {{c.x + side * 9, c.y + 9}, {24, 24}},
                            .sprite = arrow(side, 1.0f),
                            .color = accent,
                            .order = 3});
  }
}

// Builds one card around the height c.y. Child rectangles are given in page coordinates, not
// relative to their parent, which is why c.y appears in each of them.
void card(Engine& e, GameObject& panel, const game::UpgradeMenu::Upgrade& up, const CardLook& c,
          game::UpgradeMenu& menu) {
  GameObject& item = PageChrome::card(e, {.name = up.item,
                                          .parent = &panel,
                                          .rect = {{270.0f, c.y}, {kCardWidth, kCardHeight}},
                                          .color = Palette::kCard,
                                          .radius = 22.0f});
  Color tint = c.accent;
  // Only the alpha of the copy changes, so the tile is a faint wash of the icon's own colour.
  tint.a = 0.16f;
  GameObject& tile = PageChrome::image(e, {.name = "iconTile",
                                           .parent = &item,
                                           .rect = {{kIconX, c.y}, {76.0f, 76.0f}},
                                           .color = tint,
                                           .radius = 18.0f,
                                           .order = 2});
  // The item text that named the card also selects the drawing, so renaming an item in the shop's
  // table changes its icon as well.
  icon(e, tile, up.item, {kIconX, c.y}, c.accent);

  // Half the box's width is added to kTextLeft to line up its left edge. The rest of this column
  // works alike: + 68 for the level chip, which is 136 wide.
  PageChrome::label(e, {.name = "title",
                        .parent = &item,
                        .rect = {{kTextLeft + 130.0f, c.y + 28.0f}, {260.0f, 30.0f}},
                        .text = c.title,
                        .capHeight = 18.0f,
                        .color = Palette::kText,
                        .align = Align::Left,
                        .order = 2});
  PageChrome::label(e, {.name = "description",
                        .parent = &item,
                        .rect = {{kTextLeft + 130.0f, c.y + 1.0f}, {260.0f, 24.0f}},
                        .text = c.description,
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .align = Align::Left,
                        .order = 2});

  // The level: a chip with its caption and the number ("level/levelText"),
  // room for a gap before the widest level, 999.
  GameObject& level =
      PageChrome::image(e, {.name = "level",
                            .parent = &item,
                            .rect = {{kTextLeft + 68.0f, c.y - 31.0f}, {136.0f, 30.0f}},
                            .color = Palette::kCardRaised,
                            .radius = 15.0f,
                            .order = 2});
  // This box runs from 150 to 218 and the number's from 200 to 268. They overlap, and the opposite
  // alignments are what keep the two texts apart.
  PageChrome::label(e, {.name = "caption",
                        .parent = &level,
                        .rect = {{kTextLeft + 46.0f, c.y - 31.0f}, {68.0f, 30.0f}},
                        .text = "LEVEL",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .align = Align::Left,
                        .order = 3});
  PageChrome::label(e, {.name = "levelText",
                        .parent = &level,
                        .rect = {{kTextLeft + 96.0f, c.y - 31.0f}, {68.0f, 30.0f}},
                        .text = "",
                        .capHeight = 15.0f,
                        .color = Palette::kText,
                        .align = Align::Right,
                        .order = 3});
  // Starts at 284, 10 to the right of the chip, and ends at 384, just before the price button. The
  // cap comes from the shop's fixed table, so the text is written once.
  PageChrome::label(e, {.name = "cap",
                        .parent = &item,
                        .rect = {{kTextLeft + 196.0f, c.y - 31.0f}, {100.0f, 30.0f}},
                        .text = "max " + std::to_string(up.cap),
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .align = Align::Left,
                        .order = 2});

  // The price on a gold pill ("costButton/moneyScore", world text on a world pill).
  GameObject& caption = PageChrome::label(e, {.name = "buyCaption",
                                              .parent = &item,
                                              .rect = {{kPriceX, c.y + 31.0f}, {128.0f, 20.0f}},
                                              .text = "UPGRADE",
                                              .capHeight = PageChrome::kSmallestCaption,
                                              .color = Palette::kMuted,
                                              .order = 2});
  // Copying the member pointer lets the closure hold it by value, with no reference to the table
  // row.
  auto buy = up.button;
  // The area is 128 by 76 while the pill on it is 112 by 50, so a tap slightly beside the pill
  // still counts.
  GameObject& button = PageChrome::hitArea(e, {.name = "costButton",
                                               .parent = &item,
                                               .rect = {{kPriceX, c.y - 8.0f}, {128.0f, 76.0f}},
                                               .order = 5});
  // A purchase rings, a refused one buzzes (instead of the plain tick).
  button.getComponent<platform::Button>()->onClick = [&e, &menu, buy] {
    // The purchase method's outcome is read from the money itself, so it must take the coins
    // before it returns. With 500 coins and a price of 120 the amount falls to 380 and the
    // purchase cue plays; an amount that stays at 500 counts as refused.
    const std::int32_t before = game::gameState().SceneTransition.money;
    (menu.*buy)();
    const bool bought = game::gameState().SceneTransition.money < before;
    game::SoundBoard::play(e, bought ? game::SoundCue::Purchase : game::SoundCue::Refused);
  };
  // Pill and price are ordered by sortingOrder, not by the order the labels and images use; the
  // price at 2 stays in front of the pill at 1.
  GameObject& pill = PageChrome::card(e, {.name = "pill",
                                          .parent = &button,
                                          .rect = {{kPriceX, c.y - 8.0f}, {112.0f, 50.0f}},
                                          .color = Palette::kGold,
                                          .radius = 25.0f,
                                          .sortingOrder = 1});
  GameObject& price = PageChrome::worldText(e, {.name = "moneyScore",
                                                .parent = &button,
                                                .center = {kPriceX, c.y - 8.0f},
                                                .text = "",
                                                .capHeight = 18.0f,
                                                .color = Palette::kGoldDark,
                                                .sortingOrder = 2});

  auto& look = item.addComponent<game::UpgradeCardLook>();
  const auto& u = game::gameState().UpgradeMenu;
  // These are the addresses of the live values, picked through the row's member pointers, so the
  // look can follow a purchase without the card being rebuilt. The game state has to stay where it
  // is for as long as the card exists.
  look.cost = &(u.*up.cost);
  look.level = &(u.*up.level);
  look.cap = up.cap;
  look.pill = pill.getComponent<platform::SpriteRenderer>();
  look.price = price.getComponent<platform::TextMesh>();
  look.caption = caption.getComponent<platform::Label>();
  look.levelChip = level.getComponent<platform::Image>();
  // Two pairs of fill and text colour, one for each state. The pill and the price are created in
  // the ready pair, so a change to these colours belongs in both places.
  look.ready = Palette::kGold;
  look.readyText = Palette::kGoldDark;
  look.greyed = Palette::kCardRaised;
  look.greyedText = Palette::kMuted;
  // The same fill the level chip was created with; keep the two equal.
  look.chip = Palette::kCardRaised;
  look.flash = c.accent;
}

}  // namespace

void UpgradeScene::build(Engine& e, const game::DailyLinks* links) {
  const PageChrome::Basics basics = PageChrome::basics(e);
  game::Player& player = *basics.player;
  // The header's result can be null, so it is tested below before anything is looked up inside it.
  GameObject* money = PageChrome::header(e, *basics.transition, "UPGRADES", "moneyChip");
  PageChrome::label(e, {.name = "subtitle",
                        .rect = {{270.0f, 842.0f}, {480.0f, 30.0f}},
                        .text = "Spend coins to power up your runs",
                        .capHeight = 14.0f,
                        .color = Palette::kMuted,
                        .order = 2});

  GameObject& page = e.createObject("UpgradeMenu");
  auto& menu = page.addComponent<game::UpgradeMenu>();
  if (links) menu.events = links->sync;
  GameObject& image = e.createObject("Image", &page);
  GameObject& scroll = e.createObject("scrollCanvas", &image);
  // All panels are made before the first card, so the search by name in the next loop finds each
  // of them.
  for (const Panel& p : kPanels) e.createObject(p.name, &scroll);

  // Each panel's caption, then its cards in the shop's order.
  std::size_t cards = 0;
  for (const Panel& p : kPanels) {
    GameObject* panel = scroll.find(p.name);
    PageChrome::label(e, {.name = "caption",
                          .parent = panel,
                          .rect = {{32.0f + 200.0f, p.captionY}, {400.0f, p.captionHeight}},
                          .text = p.caption,
                          .capHeight = PageChrome::kSmallestCaption,
                          .color = Palette::kMuted,
                          .align = Align::Left,
                          .order = 2});
    // Goes through the whole shop table once for each panel and keeps the rows that name it. Here
    // i remains the index in the shop's table, not the place within the panel, so it also picks
    // the right look: index 3 gives "Left shooter" at 326.
    for (std::size_t i = 0; i < game::UpgradeMenu::kItems; ++i) {
      const game::UpgradeMenu::Upgrade& up = game::UpgradeMenu::kUpgrades[i];
      // The string_view makes this a comparison of characters; two plain char pointers would be
      // compared by address.
      if (std::string_view(up.panel) != p.name) continue;
      card(e, *panel, up, kCards[i], menu);
      ++cards;
    }
  }
  // A row that names neither panel is passed over above without a card, and this count is what
  // reveals it. In a build with NDEBUG the assert vanishes, and the cast below keeps the compiler
  // from calling the counter unused.
  assert(cards == game::UpgradeMenu::kItems &&
         "UpgradeScene: the shop names a panel the page lacks");
  (void)cards;
  PageChrome::label(e, {.name = "footer",
                        .rect = {{270.0f, 92.0f}, {480.0f, 24.0f}},
                        .text = "New levels apply from the next run",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});

  menu.player = &player;
  // The menu gets the same header object in which the counter's text is looked up below, so both
  // deal with one amount on screen.
  menu.game = money;
  menu.fadecanvas = &PageChrome::fadeCanvas(e, false);

  // After the page in the frame: the menu writes the exact amount, the
  // counter then shows it running toward it.
  if (GameObject* amount = money ? money->find("moneyScore") : nullptr) {
    // Skipped when the header gave no chip or the chip holds no "moneyScore". The counter works on
    // the chip's own text component, which is why its place after the menu matters: if it ran
    // first, its running number would be overwritten within the frame.
    GameObject& counter = e.createObject("coinCounter");
    counter.addComponent<game::CoinCounter>().text = amount->getComponent<platform::TextMesh>();
  }
}

}  // namespace scenes
