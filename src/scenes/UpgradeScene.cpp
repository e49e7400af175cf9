#include "scenes/UpgradeScene.hpp"

#include <functional>
#include <string>

#include "menus/CoinCounter.hpp"
#include "menus/UpgradeCardLook.hpp"
#include "menus/UpgradeMenu.hpp"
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
using P = PageChrome;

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
    P::picture(e, "icon", &tile, {c.x - 9, c.y}, {24, 30}, head, accent, 3);
    P::picture(e, "icon2", &tile, {c.x + 11, c.y}, {24, 30}, head, accent, 3);
  } else if (name == "firePower") {
    P::picture(e, "glow", &tile, c, {40, 40}, Sprite::circle("glow", 1.0f), accent, 3);
    P::picture(e, "icon", &tile, c, {24, 24}, Sprite::circle("core", 1.0f), Palette::kText, 4);
  } else if (name == "numberBalls") {
    const Sprite ball = Sprite::circle("ball", 1.0f, 0.18f);
    P::picture(e, "icon", &tile, {c.x, c.y + 10}, {18, 18}, ball, accent, 3);
    P::picture(e, "icon2", &tile, {c.x - 11, c.y - 9}, {18, 18}, ball, accent, 3);
    P::picture(e, "icon3", &tile, {c.x + 11, c.y - 9}, {18, 18}, ball, accent, 3);
  } else {
    // A side shooter: a muzzle and an arrow up and outward, the way it turns.
    const float side = name == "leftFireBall" ? -1.0f : 1.0f;
    P::picture(e, "icon", &tile, {c.x - side * 9, c.y - 11}, {22, 22},
               Sprite::circle("muzzle", 1.0f, 0.2f), accent, 3);
    P::picture(e, "icon2", &tile, {c.x + side * 9, c.y + 9}, {24, 24}, arrow(side, 1.0f), accent,
               3);
  }
}

void card(Engine& e, GameObject& panel, const Card& c, game::UpgradeMenu& menu) {
  GameObject& item = P::card(e, c.item, &panel, {270.0f, c.y}, {kCardWidth, kCardHeight},
                             Palette::kCard, 22.0f, 0);
  Color tint = c.accent;
  tint.a = 0.16f;
  GameObject& tile = P::image(e, "iconTile", &item, {kIconX, c.y}, {76.0f, 76.0f}, tint, 18.0f, 2);
  icon(e, tile, c.item, {kIconX, c.y}, c.accent);

  P::label(e, "title", &item, {kTextLeft + 130.0f, c.y + 28.0f}, {260.0f, 30.0f}, c.title, 18.0f,
           Palette::kText, Align::Left, 2);
  P::label(e, "description", &item, {kTextLeft + 130.0f, c.y + 1.0f}, {260.0f, 24.0f},
           c.description, 12.0f, Palette::kMuted, Align::Left, 2);

  // The level: a chip with its caption and the number ("level/levelText").
  GameObject& level = P::image(e, "level", &item, {kTextLeft + 56.0f, c.y - 31.0f}, {112.0f, 30.0f},
                               Palette::kCardRaised, 15.0f, 2);
  P::label(e, "caption", &level, {kTextLeft + 40.0f, c.y - 31.0f}, {56.0f, 30.0f}, "LEVEL", 11.0f,
           Palette::kMuted, Align::Left, 3);
  P::label(e, "levelText", &level, {kTextLeft + 72.0f, c.y - 31.0f}, {68.0f, 30.0f}, "", 15.0f,
           Palette::kText, Align::Right, 3);
  P::label(e, "cap", &item, {kTextLeft + 166.0f, c.y - 31.0f}, {100.0f, 30.0f},
           "max " + std::to_string(c.cap), 11.0f, Palette::kMuted, Align::Left, 2);

  // The price on a gold pill ("costButton/moneyScore", world text on a world pill).
  GameObject& caption = P::label(e, "buyCaption", &item, {kPriceX, c.y + 31.0f}, {128.0f, 20.0f},
                                 "UPGRADE", 11.0f, Palette::kMuted, Align::Center, 2);
  auto buy = c.buy;
  GameObject& button =
      P::hitArea(e, "costButton", &item, {kPriceX, c.y - 8.0f}, {128.0f, 76.0f}, {}, 5);
  // A purchase rings, a refused one buzzes (instead of the plain tick).
  button.getComponent<platform::Button>()->onClick = [&e, &menu, buy] {
    const std::int32_t before = game::gameState().SceneTransition.money;
    (menu.*buy)();
    const bool bought = game::gameState().SceneTransition.money < before;
    game::SoundBoard::play(e, bought ? game::SoundCue::Purchase : game::SoundCue::Refused);
  };
  GameObject& pill =
      P::card(e, "pill", &button, {kPriceX, c.y - 8.0f}, {112.0f, 50.0f}, Palette::kGold, 25.0f, 1);
  GameObject& price = P::worldText(e, "moneyScore", &button, {kPriceX, c.y - 8.0f}, "", 18.0f,
                                   Palette::kGoldDark, 2);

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

void UpgradeScene::build(Engine& e) {
  const P::Basics basics = P::basics(e);
  game::Player& player = *basics.player;
  GameObject* money = P::header(e, *basics.transition, "UPGRADES", "moneyChip");
  P::label(e, "subtitle", nullptr, {270.0f, 842.0f}, {480.0f, 30.0f},
           "Spend coins to power up your runs", 14.0f, Palette::kMuted, Align::Center, 2);

  GameObject& page = e.createObject("UpgradeMenu");
  auto& menu = page.addComponent<game::UpgradeMenu>();
  GameObject& image = e.createObject("Image", &page);
  GameObject& scroll = e.createObject("scrollCanvas", &image);
  GameObject& stats = e.createObject("shooterStats", &scroll);
  GameObject& skills = e.createObject("skillsPanel", &scroll);

  using M = game::UpgradeMenu;
  auto& u = game::gameState().UpgradeMenu;
  const Color blue = Color::rgb255(96, 132, 255), orange = Color::rgb255(255, 120, 64),
              green = Color::rgb255(64, 210, 130), purple = Color::rgb255(178, 104, 255);
  P::label(e, "caption", &stats, {32.0f + 200.0f, 800.0f}, {400.0f, 24.0f}, "MAIN SHOOTER", 13.0f,
           Palette::kMuted, Align::Left, 2);
  card(e, stats,
       {"fireSpeed", "Fire speed", "Less time between shots", M::kFireSpeedCap, blue, 736.0f,
        &M::upgradeFireSpeed, &u.fireSpeedCost, &u.fireSpeedLevel},
       menu);
  card(e, stats,
       {"firePower", "Fire power", "Damage of every hit", M::kFirePowerCap, orange, 604.0f,
        &M::upgradeFirePower, &u.firePowerCost, &u.firePowerLevel},
       menu);
  card(e, stats,
       {"numberBalls", "Number of balls", "Balls in the main shooter", M::kNumberBallsCap, green,
        472.0f, &M::upgradeNumberBalls, &u.numberBallsCost, &u.numberBallsLevel},
       menu);
  P::label(e, "caption", &skills, {32.0f + 200.0f, 392.0f}, {400.0f, 24.0f}, "SIDE SHOOTERS", 13.0f,
           Palette::kMuted, Align::Left, 2);
  card(e, skills,
       {"leftFireBall", "Left shooter", "Balls fired from the left", M::kSideShooterCap, purple,
        326.0f, &M::upgradeLeftFireball, &u.leftFireBallCost, &u.leftNumberBallsLevel},
       menu);
  card(e, skills,
       {"rightFireBall", "Right shooter", "Balls fired from the right", M::kSideShooterCap, purple,
        194.0f, &M::upgradeRightFireBall, &u.rightFireBallCost, &u.rightNumberBallsLevel},
       menu);
  P::label(e, "footer", nullptr, {270.0f, 92.0f}, {480.0f, 24.0f},
           "New levels apply from the next run", 13.0f, Palette::kMuted, Align::Center, 2);

  menu.player = &player;
  menu.game = money;
  menu.fadecanvas = &P::fadeCanvas(e, false);

  // After the page in the frame: the menu writes the exact amount, the
  // counter then shows it running toward it.
  if (GameObject* amount = money ? money->find("moneyScore") : nullptr) {
    GameObject& counter = e.createObject("coinCounter");
    counter.addComponent<game::CoinCounter>().text = amount->getComponent<platform::TextMesh>();
  }
}

}  // namespace scenes
