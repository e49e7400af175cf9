#include "scenes/StartMenuScene.hpp"

#include <functional>
#include <string>

#include "display/Breathe.hpp"
#include "menus/SceneIndex.hpp"
#include "menus/SceneTransition.hpp"
#include "menus/ShooterBadge.hpp"
#include "menus/StartMenu.hpp"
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
using P = PageChrome;

namespace {

constexpr float kTileY = 132.0f;
constexpr float kTileSize = 100.0f;
constexpr float kCaptionY = 64.0f;
constexpr float kTileX[4] = {78.0f, 206.0f, 334.0f, 462.0f};
constexpr float kPlayY = 376.0f;

// A shape of the game falling behind the title, with its hit points.
struct Falling {
  Sprite (*sprite)();
  Vec2 at;
  float size;
  float degrees;
  int colour;  // ball colour index
  const char* number;
};

Sprite square() { return Sprite::roundedBox("square", {1.0f, 1.0f}, 0.16f); }
Sprite circle() { return Sprite::circle("circle", 0.5f); }
Sprite diamond() {
  return Sprite::polygon("diamond", {{0, -0.5f}, {0.5f, 0}, {0, 0.5f}, {-0.5f, 0}});
}
Sprite hexagon() { return Sprite::regular("hexagon", 6, 0.5f, 90.0f); }
Sprite pentagon() { return Sprite::regular("pentagon", 5, 0.5f, 90.0f); }
Sprite triangle() { return Sprite::regular("triangle", 3, 0.5f, 90.0f); }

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
    if (*f.number)
      P::worldText(e, "hits", &holder, f.at, f.number, f.size * 0.26f,
                   Palette::kText.withAlpha(0.8f), 2);
  }
  return shapes;
}

// A page tile: a rounded card that is also the button, an icon drawn by
// drawIcon and a caption under it.
GameObject& tile(Engine& e, GameObject& row, const char* name, float x, const char* caption,
                 std::function<void()> onClick) {
  GameObject& b = P::button(e, name, &row, {x, kTileY}, {kTileSize, kTileSize}, Palette::kCard,
                            24.0f, std::move(onClick), 10);
  P::label(e, "caption", &b, {x, kCaptionY}, {kTileSize + 20.0f, 24.0f}, caption, 12.0f,
           Palette::kMuted, Align::Center, 10);
  return b;
}

void upgradeIcon(Engine& e, GameObject& t, float x) {
  const Color c = Color::rgb255(46, 204, 113);
  P::image(e, "tint", &t, {x, kTileY}, {62.0f, 62.0f}, c.withAlpha(0.16f), 18.0f, 11);
  P::picture(e, "head", &t, {x, kTileY + 9.0f}, {34.0f, 22.0f},
             Sprite::polygon("head", {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.8f}}), c, 12);
  P::image(e, "stem", &t, {x, kTileY - 10.0f}, {12.0f, 20.0f}, c, 3.0f, 12);
}

void styleIcon(Engine& e, GameObject& t, float x) {
  const auto& colours = Palette::ballColors();
  P::image(e, "tint", &t, {x, kTileY}, {62.0f, 62.0f}, colours[2].withAlpha(0.18f), 18.0f, 11);
  const Sprite ball = Sprite::circle("ball", 1.0f, 0.18f);
  P::picture(e, "ball1", &t, {x - 11.0f, kTileY + 9.0f}, {22.0f, 22.0f}, ball, colours[1], 12);
  P::picture(e, "ball2", &t, {x + 11.0f, kTileY + 9.0f}, {22.0f, 22.0f}, ball, colours[3], 12);
  P::picture(e, "ball3", &t, {x, kTileY - 10.0f}, {22.0f, 22.0f}, ball, colours[4], 12);
}

void creditsIcon(Engine& e, GameObject& t, float x) {
  P::image(e, "tint", &t, {x, kTileY}, {62.0f, 62.0f}, Palette::kGold.withAlpha(0.16f), 18.0f, 11);
  P::label(e, "star", &t, {x, kTileY + 1.0f}, {62.0f, 62.0f}, "\xE2\x98\x85", 26.0f, Palette::kGold,
           Align::Center, 12);
}

// The sound switch: the mute button (lit, "ON") and the unmute button (dim,
// "OFF") on the same tile; StartMenu shows one Image at a time.
void soundSwitch(Engine& e, GameObject& row, float x, game::StartMenu& menu) {
  auto make = [&](const char* name, const char* text, Color fill, Color ink,
                  std::function<void()> onClick) -> platform::Button& {
    GameObject& b = P::button(e, name, &row, {x, kTileY}, {kTileSize, kTileSize}, fill, 24.0f,
                              std::move(onClick), 10);
    auto& l = b.addComponent<platform::Label>();
    l.text = text;
    l.size = 19.0f;
    l.color = ink;
    return *b.getComponent<platform::Button>();
  };
  menu.button = &make("muteButton", "\xE2\x99\xAA ON", Palette::kAccent.withAlpha(0.35f),
                      Palette::kText, [&menu] { menu.mute(); });
  menu.unmuteButton = &make("unmuteButton", "\xE2\x99\xAA OFF", Palette::kCard, Palette::kMuted,
                            [&menu] { menu.unmute(); });
  P::label(e, "caption", &row, {x, kCaptionY}, {kTileSize + 20.0f, 24.0f}, "SOUND", 12.0f,
           Palette::kMuted, Align::Center, 10);
}

void playDisc(Engine& e) {
  GameObject& play = e.createObject("play");
  // Not widgets that take the pointer: a tap on the disc is a tap off the
  // buttons, which starts the run.
  // The radii are clamped to half the size: these stay round as they breathe.
  GameObject& halo = P::image(e, "halo", &play, {270.0f, kPlayY}, {220.0f, 220.0f},
                              Palette::kGold.withAlpha(0.06f), 1000.0f, 2);
  GameObject& ring = P::image(e, "ring", &play, {270.0f, kPlayY}, {188.0f, 188.0f},
                              Palette::kGold.withAlpha(0.14f), 1000.0f, 3);
  halo.addComponent<game::Breathe>().amount = 0.05f;
  ring.addComponent<game::Breathe>().amount = 0.03f;
  P::image(e, "disc", &play, {270.0f, kPlayY}, {156.0f, 156.0f}, Palette::kGold, 78.0f, 4);
  P::picture(e, "arrow", &play, {280.0f, kPlayY}, {58.0f, 66.0f},
             Sprite::polygon("arrow", {{-0.8f, -1.0f}, {1.0f, 0.0f}, {-0.8f, 1.0f}}),
             Palette::kGoldDark, 5);
  P::label(e, "hint", &play, {270.0f, kPlayY - 142.0f}, {400.0f, 30.0f}, "TAP TO PLAY", 18.0f,
           Palette::kText, Align::Center, 4);
}

// The side shooters beside the play disc, as they stand beside the main
// shooter in a run; both lead to the shop, where they are bought.
void shooterBadges(Engine& e, game::SceneTransition& transition) {
  auto& u = game::gameState().UpgradeMenu;
  struct Side {
    const char* name;
    const char* caption;
    float x;
    const std::int32_t* level;
  };
  for (const Side& side : {Side{"leftShooterBadge", "LEFT", 62.0f, &u.leftNumberBallsLevel},
                           Side{"rightShooterBadge", "RIGHT", 478.0f, &u.rightNumberBallsLevel}}) {
    const float y = kPlayY - 20.0f;
    GameObject& b = P::button(
        e, side.name, nullptr, {side.x, y}, {72.0f, 72.0f}, Palette::kCard, 20.0f,
        [&transition] { transition.loadUpgradePage(); }, 10);
    GameObject& muzzle =
        P::image(e, "muzzle", &b, {side.x, y + 8.0f}, {26.0f, 26.0f}, Palette::kShooter, 13.0f, 11);
    GameObject& mark = P::label(e, "mark", &b, {side.x, y - 20.0f}, {70.0f, 24.0f}, "+", 16.0f,
                                Palette::kGold, Align::Center, 11);
    P::label(e, "caption", &b, {side.x, y - 50.0f}, {90.0f, 20.0f}, side.caption, 11.0f,
             Palette::kMuted, Align::Center, 10);
    auto& badge = b.addComponent<game::ShooterBadge>();
    badge.level = side.level;
    badge.muzzle = muzzle.getComponent<platform::Image>();
    badge.mark = mark.getComponent<platform::Label>();
  }
}

// The card that tells the player their save could not be read: across the
// top of the page, over the falling shapes, gone at a tap.
GameObject& saveNotice(Engine& e, game::StartMenu& menu) {
  constexpr float y = 860.0f;
  GameObject& card = P::button(
      e, "saveNotice", nullptr, {270.0f, y}, {508.0f, 124.0f}, Palette::kCardRaised, 20.0f,
      [&menu] { menu.dismissNotice(); }, 30);
  P::image(e, "edge", &card, {22.0f, y}, {6.0f, 92.0f}, Palette::kDanger, 3.0f, 31);
  P::label(e, "title", &card, {284.0f, y + 40.0f}, {460.0f, 22.0f}, "SAVE PROBLEM", 11.0f,
           Palette::kDanger, Align::Left, 31);
  for (int i = 0; i < 3; ++i)
    P::label(e, "line" + std::to_string(i), &card, {284.0f, y + 12.0f - 22.0f * i}, {460.0f, 20.0f},
             "", 11.0f, Palette::kText, Align::Left, 31);
  P::label(e, "hint", &card, {466.0f, y - 46.0f}, {80.0f, 16.0f}, "TAP TO CLOSE", 7.0f,
           Palette::kMuted, Align::Right, 31);
  card.setActive(false);
  return card;
}

}  // namespace

void StartMenuScene::build(Engine& e) {
  const P::Basics basics = P::basics(e);
  game::Player& player = *basics.player;
  game::SceneTransition& transition = *basics.transition;

  GameObject& menuObject = e.createObject("StartMenu");
  auto& menu = menuObject.addComponent<game::StartMenu>();
  menu.player = &player;
  menu.balls = fallingShapes(e);

  P::label(e, "title", nullptr, {270.0f, 706.0f}, {520.0f, 70.0f}, "SHAPEFALL", 50.0f,
           Palette::kText, Align::Center, 2);
  P::label(e, "subtitle", nullptr, {270.0f, 652.0f}, {480.0f, 24.0f},
           "Aim  \xC2\xB7  Bounce  \xC2\xB7  Break", 15.0f, Palette::kMuted, Align::Center, 2);

  // Best score and coins on world cards, so the world-space coin amount shows.
  constexpr float y = 556.0f;
  GameObject& game = e.createObject("game");
  P::card(e, "bestCard", nullptr, {160.0f, y}, {204.0f, 92.0f}, Palette::kCard, 22.0f, 0);
  P::label(e, "bestCaption", nullptr, {160.0f, y + 22.0f}, {180.0f, 20.0f}, "BEST", 12.0f,
           Palette::kMuted, Align::Center, 2);
  P::label(e, "highscore", &game, {160.0f, y - 12.0f}, {190.0f, 40.0f}, "0", 28.0f, Palette::kText,
           Align::Center, 2);
  P::card(e, "coinCard", nullptr, {380.0f, y}, {204.0f, 92.0f}, Palette::kCard, 22.0f, 0);
  P::label(e, "coinCaption", nullptr, {380.0f, y + 22.0f}, {180.0f, 20.0f}, "COINS", 12.0f,
           Palette::kMuted, Align::Center, 2);
  P::picture(e, "coin", nullptr, {338.0f, y - 12.0f}, {26.0f, 26.0f},
             Sprite::circle("coin", 1.0f, 0.16f), Palette::kGold, 2);
  P::worldText(e, "moneyScore", &game, {392.0f, y - 12.0f}, "0", 28.0f, Palette::kGold, 2);
  menu.game = &game;

  playDisc(e);
  shooterBadges(e, transition);

  GameObject& row = e.createObject("buttons");
  upgradeIcon(e,
              tile(e, row, "upgradeButton", kTileX[0], "UPGRADES",
                   [&transition] { transition.loadUpgradePage(); }),
              kTileX[0]);
  styleIcon(e,
            tile(e, row, "styleButton", kTileX[1], "STYLE",
                 [&transition] { transition.LoadThemePage(); }),
            kTileX[1]);
  creditsIcon(e,
              tile(e, row, "creditsButton", kTileX[2], "CREDITS",
                   [&transition] { transition.LoadCredits(); }),
              kTileX[2]);
  soundSwitch(e, row, kTileX[3], menu);

  // Settings: a gear in the top right corner, above the falling shapes.
  GameObject& gear = P::button(
      e, "settingsButton", nullptr, {488.0f, 904.0f}, {68.0f, 68.0f}, Palette::kCard, 34.0f,
      [&e] { e.scenes().load(game::menus::kSettings); }, 10);
  P::label(e, "caption", &gear, {488.0f, 905.0f}, {68.0f, 68.0f}, "\xE2\x9A\x99", 30.0f,
           Palette::kText, Align::Center, 11);
  menu.saveNotice = &saveNotice(e, menu);

  GameObject& cover = P::fadeCanvas(e, false);
  menu.canvas = &cover;
  transition.canvas = &cover;
}

}  // namespace scenes
