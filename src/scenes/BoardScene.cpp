/*
 * Builds the daily board page as a tree of widgets and wires them to one BoardPage component. The
 * labels that change are created empty, and the component receives pointers to them, so the texts
 * can be filled in later without searching the scene. Presses go the other way: the tab, refresh
 * and WATCH buttons call back into the component, while the name button loads the name scene
 * directly. Rectangles are given as centre and size, with y growing upwards.
 */
#include "scenes/BoardScene.hpp"

#include <string>

#include "menus/BoardPage.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Engine;
using platform::GameObject;
using Align = platform::Label::Align;

namespace {

constexpr float kTabY = 826.0f;
// Centre of row 0; row i lies at 754 - 26 * i, so row 1 is at 728 and row 10 at 494. Cells are 22
// high, which leaves 4 units between rows.
constexpr float kFirstRowY = 754.0f;
constexpr float kRowStep = 26.0f;

platform::Label* text(GameObject& o) { return o.getComponent<platform::Label>(); }

// Makes a pill-shaped button with its caption as a child. The radius is half the height, so a 168
// by 44 tab gets round ends of 22, and its caption is 168 - 22 = 146 wide. The caption's order is
// one above the button's, and a caller that places something over these buttons has to go higher
// still.
GameObject& smallButton(Engine& e, const std::string& name, GameObject& parent, platform::Rect r,
                        const std::string& caption, float cap, std::function<void()> onClick) {
  GameObject& b = PageChrome::button(e, {.name = name,
                                         .parent = &parent,
                                         .rect = r,
                                         .fill = Palette::kCardRaised,
                                         .radius = r.size.y * 0.5f,
                                         .onClick = std::move(onClick),
                                         .order = 3});
  // The caption stays off the pill's round ends.
  PageChrome::label(e, {.name = "caption",
                        .parent = &b,
                        .rect = {r.center, {r.size.x - r.size.y * 0.5f, r.size.y}},
                        .text = caption,
                        .capHeight = cap,
                        .color = Palette::kText,
                        .order = 4});
  return b;
}

}  // namespace

void BoardScene::build(Engine& e, const game::DailyLinks* links) {
  // Comes first because the header needs the transition that basics() hands back, and it is
  // dereferenced without a check.
  const PageChrome::Basics basics = PageChrome::basics(e);
  PageChrome::header(e, *basics.transition, "DAILY BOARD", nullptr);

  GameObject& root = e.createObject("Board");
  // The button handlers below capture this reference, so the component must stay at the same
  // address for as long as a button can be pressed.
  auto& page = root.addComponent<game::BoardPage>();
  // Only the pointer is handed over; the caller keeps ownership of the links.
  page.links = links;

  // The argument of show() picks the day: 0 for TODAY, 1 for YESTERDAY. The three buttons of this
  // strip span x 24..192, 202..370 and 384..520, so widening one means moving its neighbours.
  GameObject& today = smallButton(e, "todayTab", root, {{108.0f, kTabY}, {168.0f, 44.0f}}, "TODAY",
                                  14.0f, [&page] { page.show(0); });
  GameObject& yesterday = smallButton(e, "yesterdayTab", root, {{286.0f, kTabY}, {168.0f, 44.0f}},
                                      "YESTERDAY", 14.0f, [&page] { page.show(1); });
  page.todayTab = today.getComponent<platform::Image>();
  page.yesterdayTab = yesterday.getComponent<platform::Image>();
  smallButton(e, "refreshButton", root, {{452.0f, kTabY}, {136.0f, 44.0f}}, "REFRESH",
              PageChrome::kSmallestCaption, [&page] { page.refresh(); });
  page.title = text(PageChrome::label(e, {.name = "title",
                                          .parent = &root,
                                          .rect = {{270.0f, 788.0f}, {480.0f, 20.0f}},
                                          .text = "",
                                          .capHeight = PageChrome::kSmallestCaption,
                                          .color = Palette::kMuted,
                                          .order = 2}));

  // The card covers x 15..525 and y 134..774, just under the title, whose box ends at 778. Its
  // order of 1 is the lowest here, beneath the labels at 2 and the buttons at 3.
  PageChrome::image(e, {.name = "card",
                        .parent = &root,
                        .rect = {{270.0f, 454.0f}, {510.0f, 640.0f}},
                        .color = Palette::kCard,
                        .radius = 20.0f,
                        .order = 1});
  // Up to 21 rows fit above the status line, whose box reaches up to 216: row 20 spans 223..245,
  // but a row 21 would span 197..219 and run into it.
  for (int i = 0; i < game::BoardPage::kRows; ++i) {
    const float y = kFirstRowY - kRowStep * static_cast<float>(i);
    GameObject& row = e.createObject("row" + std::to_string(i), &root);
    // A reference into the page's own array, so the assignments below fill the component in place.
    game::BoardPage::Row& r = page.rows[i];
    r.root = &row;
    // Builds one empty label at this row's height. It captures row and y by reference, which is
    // fine only because it is called within the same pass of the loop.
    auto cell = [&](const char* name, float x, float w, Align align) {
      return text(PageChrome::label(e, {.name = name,
                                        .parent = &row,
                                        .rect = {{x, y}, {w, 22.0f}},
                                        .text = "",
                                        .capHeight = PageChrome::kSmallestCaption,
                                        .color = Palette::kText,
                                        .align = align,
                                        .order = 2}));
    };
    // Across the card (15..525): the rank, the name (shortened when long),
    // the largest score in full, WATCH.
    r.rank = cell("rank", 49.0f, 58.0f, Align::Right);
    // With a centre of 175 and a width of 174 the name takes x 88..262, between the rank ending at
    // 78 and the score starting at 268.
    r.name = cell("name", 175.0f, 174.0f, Align::Left);
    r.score = cell("score", 337.0f, 138.0f, Align::Right);
    // i is captured by value, since the loop variable is gone by the time of a press; each button
    // thus keeps its own row number.
    r.watch = &smallButton(e, "watch", row, {{462.0f, y}, {100.0f, 22.0f}}, "WATCH",
                           PageChrome::kSmallestCaption, [&page, i] { page.watch(i); });
  }
  // Under the last row, so a message never covers the rows it speaks of.
  page.status = text(PageChrome::label(e, {.name = "status",
                                           .parent = &root,
                                           .rect = {{270.0f, 196.0f}, {480.0f, 40.0f}},
                                           .text = "",
                                           .capHeight = PageChrome::kSmallestCaption,
                                           .color = Palette::kMuted,
                                           .order = 5,
                                           .maxLines = 2}));

  // The player's name, and the way to change it.
  GameObject& name =
      PageChrome::button(e, {.name = "nameButton",
                             .parent = &root,
                             .rect = {{270.0f, 100.0f}, {400.0f, 56.0f}},
                             .fill = Palette::kCardRaised,
                             .radius = 28.0f,
                             .onClick = [&e] { e.scenes().load(game::menus::kName); },
                             .order = 3});
  // Centred at 250 while the button is centred at 270, which shifts the name left to make room for
  // EDIT at the right end.
  page.nameLine = text(PageChrome::label(e, {.name = "caption",
                                             .parent = &name,
                                             .rect = {{250.0f, 100.0f}, {300.0f, 56.0f}},
                                             .text = "",
                                             .capHeight = 15.0f,
                                             .color = Palette::kText,
                                             .order = 4}));
  PageChrome::label(e, {.name = "pen",
                        .parent = &name,
                        .rect = {{428.0f, 100.0f}, {60.0f, 56.0f}},
                        .text = "EDIT",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 4});
  page.fadecanvas = &PageChrome::fadeCanvas(e, true);
}

}  // namespace scenes
