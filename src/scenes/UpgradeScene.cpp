#include "scenes/UpgradeScene.hpp"

#include <functional>
#include <string>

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

constexpr float kCardWidth = 500.0f;
constexpr float kCardHeight = 116.0f;
constexpr float kIconX = 78.0f;
constexpr float kTextLeft = 138.0f;
constexpr float kPriceX = 452.0f;

struct Card {
  const char* item;
  const char* title;
  const char* description;
  int cap;
  Color accent;
  float y;
  void (game::UpgradeMenu::*buy)();
  // The card's price and level in the game-wide record.
  const std::int32_t* cost;
  const std::int32_t* level;
};

// A triangle pointing along (dx, dy), counter-clockwise.
Sprite arrow(float dx, float dy) {
  const Vec2 d = Vec2{dx, dy}.normalized();
  const Vec2 n{-d.y, d.x};
  return Sprite::polygon("arrow", {d, d * -0.6f + n * 0.8f, d * -0.6f + n * -0.8f});
}

// The icon inside the tile, drawn from a few simple pictures.
void icon(Engine& e, GameObject& tile, const char* item, Vec2 c, Color accent) {
  const std::string name = item;
  if (name == "fireSpeed") {
    // Fast forward: two arrowheads.
    const Sprite head = arrow(1.0f, 0.0f);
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
    PageChrome::picture(e, {.name = "icon",
                            .parent = &tile,
                            .rect = {c, {24, 24}},
                            .sprite = Sprite::circle("core", 1.0f),
                            .color = Palette::kText,
                            .order = 4});
  } else if (name == "numberBalls") {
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

void card(Engine& e, GameObject& panel, const Card& c, game::UpgradeMenu& menu) {
  GameObject& item = PageChrome::card(e, {.name = c.item,
                                          .parent = &panel,
                                          .rect = {{270.0f, c.y}, {kCardWidth, kCardHeight}},
                                          .color = Palette::kCard,
                                          .radius = 22.0f});
  Color tint = c.accent;
  tint.a = 0.16f;
  GameObject& tile = PageChrome::image(e, {.name = "iconTile",
                                           .parent = &item,
                                           .rect = {{kIconX, c.y}, {76.0f, 76.0f}},
                                           .color = tint,
                                           .radius = 18.0f,
                                           .order = 2});
  icon(e, tile, c.item, {kIconX, c.y}, c.accent);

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
  PageChrome::label(e, {.name = "cap",
                        .parent = &item,
                        .rect = {{kTextLeft + 196.0f, c.y - 31.0f}, {100.0f, 30.0f}},
                        .text = "max " + std::to_string(c.cap),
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
  auto buy = c.buy;
  GameObject& button = PageChrome::hitArea(e, {.name = "costButton",
                                               .parent = &item,
                                               .rect = {{kPriceX, c.y - 8.0f}, {128.0f, 76.0f}},
                                               .order = 5});
  // A purchase rings, a refused one buzzes (instead of the plain tick).
  button.getComponent<platform::Button>()->onClick = [&e, &menu, buy] {
    const std::int32_t before = game::gameState().SceneTransition.money;
    (menu.*buy)();
    const bool bought = game::gameState().SceneTransition.money < before;
    game::SoundBoard::play(e, bought ? game::SoundCue::Purchase : game::SoundCue::Refused);
  };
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
  look.cost = c.cost;
  look.level = c.level;
  look.cap = c.cap;
  look.pill = pill.getComponent<platform::SpriteRenderer>();
  look.price = price.getComponent<platform::TextMesh>();
  look.caption = caption.getComponent<platform::Label>();
  look.levelChip = level.getComponent<platform::Image>();
  look.ready = Palette::kGold;
  look.readyText = Palette::kGoldDark;
  look.greyed = Palette::kCardRaised;
  look.greyedText = Palette::kMuted;
  look.chip = Palette::kCardRaised;
  look.flash = c.accent;
}

}  // namespace

void UpgradeScene::build(Engine& e, const game::DailyLinks* links) {
  const PageChrome::Basics basics = PageChrome::basics(e);
  game::Player& player = *basics.player;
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
  GameObject& stats = e.createObject("shooterStats", &scroll);
  GameObject& skills = e.createObject("skillsPanel", &scroll);

  using M = game::UpgradeMenu;
  auto& u = game::gameState().UpgradeMenu;
  const Color blue = Color::rgb255(96, 132, 255), orange = Color::rgb255(255, 120, 64),
              green = Color::rgb255(64, 210, 130), purple = Color::rgb255(178, 104, 255);
  PageChrome::label(e, {.name = "caption",
                        .parent = &stats,
                        .rect = {{32.0f + 200.0f, 812.0f}, {400.0f, 22.0f}},
                        .text = "MAIN SHOOTER",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .align = Align::Left,
                        .order = 2});
  card(e, stats,
       {"fireSpeed", "Fire speed", "Shoots more often", M::kFireSpeedCap, blue, 736.0f,
        &M::upgradeFireSpeed, &u.fireSpeedCost, &u.fireSpeedLevel},
       menu);
  card(e, stats,
       {"firePower", "Fire power", "Damage of every hit", M::kFirePowerCap, orange, 604.0f,
        &M::upgradeFirePower, &u.firePowerCost, &u.firePowerLevel},
       menu);
  card(e, stats,
       {"numberBalls", "Number of balls", "Balls in the shooter", M::kNumberBallsCap, green, 472.0f,
        &M::upgradeNumberBalls, &u.numberBallsCost, &u.numberBallsLevel},
       menu);
  PageChrome::label(e, {.name = "caption",
                        .parent = &skills,
                        .rect = {{32.0f + 200.0f, 399.0f}, {400.0f, 16.0f}},
                        .text = "SIDE SHOOTERS",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .align = Align::Left,
                        .order = 2});
  card(e, skills,
       {"leftFireBall", "Left shooter", "Fires from the left", M::kSideShooterCap, purple, 326.0f,
        &M::upgradeLeftFireball, &u.leftFireBallCost, &u.leftNumberBallsLevel},
       menu);
  card(e, skills,
       {"rightFireBall", "Right shooter", "Fires from the right", M::kSideShooterCap, purple,
        194.0f, &M::upgradeRightFireBall, &u.rightFireBallCost, &u.rightNumberBallsLevel},
       menu);
  PageChrome::label(e, {.name = "footer",
                        .rect = {{270.0f, 92.0f}, {480.0f, 24.0f}},
                        .text = "New levels apply from the next run",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});

  menu.player = &player;
  menu.game = money;
  menu.fadecanvas = &PageChrome::fadeCanvas(e, false);

  // After the page in the frame: the menu writes the exact amount, the
  // counter then shows it running toward it.
  if (GameObject* amount = money ? money->find("moneyScore") : nullptr) {
    GameObject& counter = e.createObject("coinCounter");
    counter.addComponent<game::CoinCounter>().text = amount->getComponent<platform::TextMesh>();
  }
}

}  // namespace scenes
