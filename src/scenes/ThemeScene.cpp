/*
 * Builds the style page as two lists of cards, of which one is on show at a time. The shape and
 * ball templates are made first, because both lists read sprites and colours from them. A tap on a
 * card calls a select method on the page's single Themes component, which the cards and the two
 * tabs share. Click handlers hold that component by reference, so it has to live as long as the
 * buttons do. The diamond balls also get a gauge that compares the best score with a goal before
 * the tile can be used.
 */
#include "scenes/ThemeScene.hpp"

#include <array>
#include <string>
#include <vector>

#include "menus/LockedTile.hpp"
#include "menus/Themes.hpp"
#include "menus/progress.hpp"
#include "online/DailyLinks.hpp"
#include "online/ProfileSync.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/Player.hpp"
#include "scenes/BallTemplates.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"
#include "scenes/ShapeTemplates.hpp"
#include "spawn/DeployShapes.hpp"
#include "state/SkinKeys.hpp"

namespace scenes {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Vec2;
using Align = platform::Label::Align;
using T = game::Themes;
using K = game::SkinKeys;

namespace {

using Select = void (T::*)();

// The handlers in ball skin order.
constexpr std::array<Select, BallTemplates::kSkins> kBallHandlers = {
    &T::selectGreyBall,      &T::selectRedBall,       &T::selectPurpleBall,
    &T::selectYellowBall,    &T::selectBlueBall,      &T::selectOrangeBall,
    &T::selectGreenBall,     &T::selectCyanBall,      &T::selectPinkBall,
    &T::selectWhiteBall,     &T::selectGreyDiamond,   &T::selectRedDiamond,
    &T::selectPurpleDiamond, &T::selectYellowDiamond, &T::selectBlueDiamond,
    &T::selectOrangeDiamond, &T::selectGreenDiamond,  &T::selectCyanDiamond,
    &T::selectPinkDiamond,   &T::selectWhiteDiamond};

// Best scores that unlock the diamond skins, grey to white; the round skins
// are open from the start.
constexpr std::array<float, 10> kDiamondGoals = {250.0f,  500.0f,  1000.0f,  2000.0f,  3000.0f,
                                                 5000.0f, 8000.0f, 12000.0f, 18000.0f, 25000.0f};

// Captions for skins 0 to 9, in the same colour order as kBallHandlers, so that one index gives a
// matching name and handler: 3 is "Yellow" and selectYellowBall. The diamond skins repeat these
// colours but show their goal in that space instead.
constexpr std::array<const char*, 10> kColourNames = {
    "Grey", "Red", "Purple", "Yellow", "Blue", "Orange", "Green", "Cyan", "Pink", "White"};

// One row of the theme list. The key does double duty: it names the card object and picks the
// sample colours from DeployShapes::themeColors, so it must be the key the spawner uses.
struct ThemeCard {
  const char* key;
  const char* title;
  const char* description;
  // A member pointer, since the table is built without a Themes object at hand; item() joins it to
  // the page's one.
  Select handler;
};

// The table is made on the first call and then lives until the program ends, so callers may keep
// the reference. Its order is the order of the cards from top to bottom.
const std::vector<ThemeCard>& themeCards() {
  static const std::vector<ThemeCard> cards = {
      {K::kColorful, "Colorful", "Every colour", &T::selectColorful},
      {K::kWhite, "White", "Clean and bright", &T::selectWhite},
      {K::kBlue, "Blue", "Deep sea shades", &T::selectBlue},
      {K::kRed, "Red", "Hot reds and pinks", &T::selectRed},
      {K::kWood, "Wood", "Greens and bark", &T::selectWood},
  };
  return cards;
}

// An item of a list: the card (button) named by its key and its "selected"
// frame behind it, in the colour of a cleared mark until the page starts.
GameObject& item(Engine& e, GameObject& list, const std::string& key, Vec2 c, Vec2 size, T& themes,
                 Select handler) {
  // The handler is copied into the click closure, while themes is captured by reference. Order 3
  // puts the card above its frame at 2 and below the pictures and labels at 4.
  GameObject& card = PageChrome::button(e, {.name = key,
                                            .parent = &list,
                                            .rect = {c, size},
                                            .fill = Palette::kCard,
                                            .radius = 18.0f,
                                            .onClick = [&themes, handler] { (themes.*handler)(); },
                                            .order = 3});
  // Four units larger than the card on each side, so only a rim shows: a 94 by 106 tile gets a 102
  // by 114 frame. The radius grows by the same four, from 18 to 22, which keeps the rim even round
  // the corners.
  PageChrome::image(e, {.name = "selected",
                        .parent = &card,
                        .rect = {c, size + Vec2{8.0f, 8.0f}},
                        .color = T::kClearedColour,
                        .radius = 22.0f,
                        .order = 2});
  return card;
}

// A diamond tile opens once the best score reaches its goal: its button is
// off until its gauge (a bar and "best/goal") switches it on.
void lockBehindGoal(Engine& e, GameObject& card, GameObject& skin, Vec2 c, float goal) {
  // Relies on item() having made the card with a button. It starts off so that a tap that comes
  // before the gauge has looked at the best score can't select a locked skin.
  auto* button = card.getComponent<platform::Button>();
  button->setEnabled(false);
  auto& look = card.addComponent<game::LockedTile>();
  look.button = button;
  look.picture = skin.getComponent<platform::Image>();
  // The bar and the text below it take the strip where a round tile has its colour name: 26 and 40
  // under the centre, inside the tile's lower edge at 53.
  GameObject& bar = e.createObject("gauge", &card);
  auto& w = bar.addComponent<platform::Widget>();
  w.center = {c.x, c.y - 26.0f};
  w.size = {62.0f, 6.0f};
  w.order = 4;
  auto& slider = bar.addComponent<platform::Slider>();
  slider.fill = Palette::kGold;
  slider.background = Color{1.0f, 1.0f, 1.0f, 0.12f};
  GameObject& text = PageChrome::label(e, {.name = "goal",
                                           .parent = &card,
                                           .rect = {{c.x, c.y - 40.0f}, {92.0f, 16.0f}},
                                           .text = "",
                                           .capHeight = PageChrome::kSmallestCaption,
                                           .color = Palette::kMuted,
                                           .order = 4});
  auto& gauge = card.addComponent<game::progress>();
  gauge.Ball = &card;
  gauge.Slider = &slider;
  gauge.Text = &text;
  // Whatever the field's name suggests, it takes the best score that the tile asks for.
  gauge.health = goal;
}

// Lays the skins out five to a row, with two rows under each caption. The store must already hold
// the ball templates, since each one is used without a test.
void ballList(Engine& e, GameObject& balls, T& themes) {
  platform::TemplateStore& store = e.templates();
  PageChrome::label(e, {.name = "round",
                        .parent = &balls,
                        .rect = {{270.0f, 780.0f}, {480.0f, 24.0f}},
                        .text = "ROUND",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});
  PageChrome::label(e, {.name = "diamond",
                        .parent = &balls,
                        .rect = {{270.0f, 506.0f}, {480.0f, 24.0f}},
                        .text = "DIAMOND",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});
  for (int i = 0; i < BallTemplates::kSkins; ++i) {
    // Skin 17 gives row 3 and column 2, so x is 66 + 204 = 270 and y is 430 - 120 = 310. Rows 0
    // and 1 count down from 704 instead. The step from row 1 to row 2 is 154 rather than 120,
    // which leaves room for the second caption.
    const int row = i / 5, column = i % 5;
    const float y = (row < 2 ? 704.0f : 430.0f) - (row % 2) * 120.0f;
    // Tiles as wide as the widest gauge text ("24K/25K") needs; their
    // "selected" frames just meet.
    const Vec2 c{66.0f + column * 102.0f, y};
    // One index picks the key, the handler and the template, so those three orders have to agree.
    GameObject& card =
        item(e, balls, game::SkinKeys::kBallKeys[i], c, {94.0f, 106.0f}, themes, kBallHandlers[i]);
    // The skin as the game draws it.
    const auto* look = BallTemplates::ball(store, i)->getComponent<platform::SpriteRenderer>();
    // Sprite and colour come from the template, so the tile follows any change made there. The
    // object is kept because a locked tile hands its image on to LockedTile.
    GameObject& skin = PageChrome::picture(e, {.name = "skin",
                                               .parent = &card,
                                               .rect = {{c.x, c.y + 12.0f}, {46.0f, 46.0f}},
                                               .sprite = look->sprite,
                                               .color = look->color,
                                               .order = 4});
    if (i < 10) {
      PageChrome::label(e, {.name = "name",
                            .parent = &card,
                            .rect = {{c.x, c.y - 34.0f}, {90.0f, 20.0f}},
                            .text = kColourNames[i],
                            .capHeight = PageChrome::kSmallestCaption,
                            .color = Palette::kMuted,
                            .order = 4});
    } else {
      // Goals are counted from the first diamond: skin 13, the yellow one, takes entry 3 and opens
      // at 2000.
      lockBehindGoal(e, card, skin, c, kDiamondGoals[i - 10]);
    }
  }
}

void themeList(Engine& e, GameObject& themesList, T& themes) {
  platform::TemplateStore& store = e.templates();
  // Each name must be one that ShapeTemplates has, since the template is used without a test.
  static constexpr std::array<const char*, 6> kShapes = {"Square",  "Circle",   "Diamond",
                                                         "Hexagon", "Pentagon", "Triangle1"};
  const auto& cards = themeCards();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const ThemeCard& t = cards[i];
    // The cards go down from 716 in steps of 114, so the fifth is at 260. A card with its frame is
    // 106 tall, which leaves 8 between neighbours.
    const float y = 716.0f - static_cast<float>(i) * 114.0f;
    GameObject& card = item(e, themesList, t.key, {270.0f, y}, {488.0f, 98.0f}, themes, t.handler);
    // Boxes are placed by their centre: 44 + 90 puts the left edge of this 180 wide one at 44.
    PageChrome::label(e, {.name = "title",
                          .parent = &card,
                          .rect = {{44.0f + 90.0f, y + 14.0f}, {180.0f, 30.0f}},
                          .text = t.title,
                          .capHeight = 20.0f,
                          .color = Palette::kText,
                          .align = Align::Left,
                          .order = 4});
    PageChrome::label(e, {.name = "description",
                          .parent = &card,
                          .rect = {{44.0f + 90.0f, y - 16.0f}, {180.0f, 24.0f}},
                          .text = t.description,
                          .capHeight = PageChrome::kSmallestCaption,
                          .color = Palette::kMuted,
                          .align = Align::Left,
                          .order = 4});
    // Sample shapes in the colours the spawner gives this theme.
    const std::vector<Color>& colours = game::DeployShapes::themeColors(t.key);
    // A theme with fewer than six colours starts over: with four, k = 4 takes colour 0 again. An
    // empty list draws no samples, and testing for it here also keeps the remainder below from
    // dividing by zero.
    for (std::size_t k = 0; k < kShapes.size() && !colours.empty(); ++k) {
      const GameObject* shape = ShapeTemplates::get(store, kShapes[k]);
      const auto* look = shape->getComponent<platform::SpriteRenderer>();
      const Color colour = colours[k % colours.size()];
      // Six samples 38 apart have their centres from 286 to 476, so the last ends at 491, inside
      // the card's edge at 514.
      PageChrome::picture(e, {.name = std::string("sample") + kShapes[k],
                              .parent = &card,
                              .rect = {{286.0f + static_cast<float>(k) * 38.0f, y}, {30.0f, 30.0f}},
                              .sprite = look->sprite,
                              .color = colour,
                              .order = 4});
    }
  }
}

}  // namespace

void ThemeScene::build(Engine& e, const game::DailyLinks* links) {
  ShapeTemplates::ensure(e.templates());
  BallTemplates::ensure(e.templates());
  const PageChrome::Basics basics = PageChrome::basics(e);
  game::Player& player = *basics.player;
  PageChrome::header(e, *basics.transition, "STYLE", nullptr);

  GameObject& page = e.createObject("Themes");
  auto& themes = page.addComponent<T>();
  if (links) themes.events = links->sync;
  GameObject& panel = e.createObject("Panel", &page);
  GameObject& objects = e.createObject("Objects", &panel);
  GameObject& ballPanel = e.createObject("BallPanel", &objects);
  GameObject& balls = e.createObject("balls", &ballPanel);
  GameObject& themeItems = e.createObject("themes", &ballPanel);
  ballList(e, balls, themes);
  themeList(e, themeItems, themes);
  // The ball list shows first, which has to match the tab colours set below.
  themeItems.setActive(false);

  // Two tabs; the lit one follows the list on show.
  constexpr float y = 828.0f;
  PageChrome::image(e, {.name = "tabs",
                        .rect = {{270.0f, y}, {444.0f, 60.0f}},
                        .color = Palette::kCard,
                        .radius = 30.0f,
                        .order = 2});
  // The two hit areas meet at x = 270, one from 54 and the other up to 486, so there is no dead
  // strip between them.
  GameObject& ballTab = PageChrome::hitArea(
      e, {.name = "ballTab", .rect = {{162.0f, y}, {216.0f, 52.0f}}, .order = 3});
  GameObject& themeTab = PageChrome::hitArea(
      e, {.name = "themeTab", .rect = {{378.0f, y}, {216.0f, 52.0f}}, .order = 3});
  auto& ballLit = ballTab.addComponent<platform::Image>();
  auto& themeLit = themeTab.addComponent<platform::Image>();
  ballLit.cornerRadius = themeLit.cornerRadius = 26.0f;
  ballLit.color = Palette::kAccent;
  themeLit.color = Color::transparent();
  PageChrome::label(e, {.name = "text",
                        .parent = &ballTab,
                        .rect = {{162.0f, y}, {216.0f, 52.0f}},
                        .text = "BALLS",
                        .capHeight = 16.0f,
                        .color = Palette::kText,
                        .order = 4});
  PageChrome::label(e, {.name = "text",
                        .parent = &themeTab,
                        .rect = {{378.0f, y}, {216.0f, 52.0f}},
                        .text = "THEMES",
                        .capHeight = 16.0f,
                        .color = Palette::kText,
                        .order = 4});
  // The captured references lead to components, not to locals of build, so the closures stay valid
  // after it returns. The tab colours change only in these two handlers; a list switched from
  // elsewhere would leave the wrong tab lit.
  ballTab.getComponent<platform::Button>()->onClick = [&themes, &ballLit, &themeLit] {
    themes.ballPage();
    ballLit.color = Palette::kAccent;
    themeLit.color = Color::transparent();
  };
  themeTab.getComponent<platform::Button>()->onClick = [&themes, &ballLit, &themeLit] {
    themes.themePage();
    themeLit.color = Palette::kAccent;
    ballLit.color = Color::transparent();
  };

  PageChrome::label(e, {.name = "footer",
                        .rect = {{270.0f, 92.0f}, {480.0f, 24.0f}},
                        .text = "Your choice shows in the next run",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});

  // The component had to exist before the lists, whose handlers refer to it; its remaining
  // pointers are filled in here, still within the build.
  themes.player = &player;
  themes.fadecanvas = &PageChrome::fadeCanvas(e, true);
}

}  // namespace scenes
