/*
 * Lays out the page on which a player links devices, and wires it to DevicesPage, the component
 * that acts on the buttons. The page component is created first; the code below then fills its
 * pointers with the labels, groups and rows it builds, and each button on the page calls back into
 * it. Texts that change start empty, and texts that stay are set here. Positions are canvas pixels
 * with y growing upwards, so the code reads from the top of the page to its foot.
 */
#include "scenes/DevicesScene.hpp"

#include <string>

#include "menus/DevicesPage.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "scenes/GameHud.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Engine;
using platform::GameObject;
using Align = platform::Label::Align;

namespace {

// Gives the Label of an object that PageChrome::label has just made; callers store the pointer or
// write through it without a check.
platform::Label* text(GameObject& o) { return o.getComponent<platform::Label>(); }

// A line of small text across the page.
platform::Label* line(Engine& e, GameObject& parent, const char* name, float y, float height,
                      platform::Color color, int lines = 1) {
  // Centred on x 270 and 460 wide, so a line runs from 40 to 500. The text starts empty, and the
  // caller keeps the returned label to fill it.
  return text(PageChrome::label(e, {.name = name,
                                    .parent = &parent,
                                    .rect = {{270.0f, y}, {460.0f, height}},
                                    .text = "",
                                    .capHeight = PageChrome::kSmallestCaption,
                                    .color = color,
                                    .order = 2,
                                    .maxLines = lines}));
}

}  // namespace

void DevicesScene::build(Engine& e, const game::DailyLinks* links) {
  // The basics come first, since the header needs their transition by reference.
  const PageChrome::Basics basics = PageChrome::basics(e);
  PageChrome::header(e, *basics.transition, "DEVICES", nullptr,
                     [&e] { e.scenes().load(game::menus::kSettings); });

  GameObject& root = e.createObject("Devices");
  // The callbacks below hold this component by reference. Their buttons all hang under the object
  // that carries it, so page and buttons belong to one tree; a button moved out of that tree could
  // outlive the page it calls.
  auto& page = root.addComponent<game::DevicesPage>();
  page.links = links;
  GameObject& intro = PageChrome::label(e, {.name = "intro",
                                            .parent = &root,
                                            .rect = {{270.0f, 812.0f}, {460.0f, 40.0f}},
                                            .text = "Link your devices: coins, upgrades and "
                                                    "style follow you to each of them",
                                            .capHeight = PageChrome::kSmallestCaption,
                                            .color = Palette::kMuted,
                                            .order = 2,
                                            .maxLines = 2});
  (void)intro;

  // LINK A DEVICE: the code for the other device.
  GameHud::button(e, {.name = "linkButton",
                      .parent = &root,
                      .rect = {{270.0f, 744.0f}, {320.0f, 60.0f}},
                      .caption = "LINK A DEVICE",
                      .color = Palette::kAccent,
                      .onClick = [&page] { page.linkDevice(); },
                      .order = 3});
  // The code, its note and the recovery line are stacked without overlap: 653..699, 616..652 and
  // 570..610. A taller box for one means moving the others.
  page.code = text(PageChrome::label(e, {.name = "code",
                                         .parent = &root,
                                         .rect = {{270.0f, 676.0f}, {400.0f, 46.0f}},
                                         .text = "",
                                         .capHeight = 30.0f,
                                         .color = Palette::kGold,
                                         .order = 2}));
  page.codeNote = line(e, root, "codeNote", 634.0f, 36.0f, Palette::kMuted, 2);
  page.recovery = line(e, root, "recovery", 590.0f, 40.0f, Palette::kText, 2);

  // ENTER A CODE: the field and JOIN, or the question in their place.
  GameObject& join = e.createObject("join", &root);
  // The page gets both this group and the choice group below, because they share one place: this
  // one fills y 396 to 559 and the question's card 385 to 555. With both showing, their buttons
  // would lie on top of each other.
  page.joinGroup = &join;
  PageChrome::label(e, {.name = "caption",
                        .parent = &join,
                        .rect = {{270.0f, 548.0f}, {460.0f, 22.0f}},
                        .text = "ENTER A CODE",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});
  // One rectangle serves the page, the card and the text, so the area the page knows is exactly
  // the one drawn. Move the field by changing it here, not in the two definitions that follow.
  page.fieldArea = {{270.0f, 496.0f}, {380.0f, 60.0f}};
  PageChrome::image(e, {.name = "fieldCard",
                        .parent = &join,
                        .rect = page.fieldArea,
                        .color = Palette::kCardRaised,
                        .radius = 18.0f,
                        .order = 1});
  page.field = text(PageChrome::label(e, {.name = "field",
                                          .parent = &join,
                                          .rect = page.fieldArea,
                                          .text = "",
                                          .capHeight = 22.0f,
                                          .color = Palette::kText,
                                          .order = 2}));
  GameHud::button(e, {.name = "joinButton",
                      .parent = &join,
                      .rect = {{270.0f, 424.0f}, {200.0f, 56.0f}},
                      .caption = "LINK",
                      .color = Palette::kAccent,
                      .onClick = [&page] { page.join(); },
                      .order = 3});

  // A sibling of the join group and not its child, so that either can be switched without the
  // other.
  GameObject& choice = e.createObject("choice", &root);
  page.choice = &choice;
  PageChrome::image(e, {.name = "card",
                        .parent = &choice,
                        .rect = {{270.0f, 470.0f}, {490.0f, 170.0f}},
                        .color = Palette::kCard,
                        .radius = 22.0f,
                        .order = 1});
  // The wording is fixed, so it is written straight through the returned label and the page gets
  // no pointer to it.
  line(e, choice, "question", 518.0f, 56.0f, Palette::kText, 2)->text =
      "This device holds another player's progress. Merge it here, or drop it?";
  struct Choice {
    const char* name;
    const char* caption;
    float x;
    // The page method that the button runs. It also picks the colour: the button whose method is
    // cancel gets the raised card colour, the others the accent.
    void (game::DevicesPage::*act)();
  };
  // The buttons are 146 wide with centres 158 apart, which leaves gaps of 12: 39..185, 197..343
  // and 355..501, inside the card's 25..515. The callback copies act out of c, because the list
  // that c refers to is gone once the loop ends, long before a click.
  for (const Choice& c : {Choice{"mergeButton", "MERGE", 112.0f, &game::DevicesPage::merge},
                          Choice{"dropButton", "DROP", 270.0f, &game::DevicesPage::drop},
                          Choice{"cancelButton", "CANCEL", 428.0f, &game::DevicesPage::cancel}})
    GameHud::button(
        e, {.name = c.name,
            .parent = &choice,
            .rect = {{c.x, 462.0f}, {146.0f, 52.0f}},
            .caption = c.caption,
            .color = c.act == &game::DevicesPage::cancel ? Palette::kCardRaised : Palette::kAccent,
            .onClick = [&page, act = c.act] { (page.*act)(); },
            .order = 3});
  // Sits inside the choice card, under its buttons, so it comes and goes with the question.
  line(e, choice, "dropNote", 404.0f, 36.0f, Palette::kMuted, 2)->text =
      "Drop: this device takes the linked player's progress";

  page.message = line(e, root, "message", 362.0f, 40.0f, Palette::kText, 2);

  // The player's devices.
  PageChrome::label(e, {.name = "listCaption",
                        .parent = &root,
                        .rect = {{270.0f, 312.0f}, {460.0f, 22.0f}},
                        .text = "YOUR DEVICES",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});
  // Builds a fixed number of rows, however many devices there are; kRows also bounds the page's
  // rows, so the index stays inside them.
  for (std::size_t i = 0; i < game::DevicesPage::kRows; ++i) {
    // Rows step down by 56 and are 48 high, which leaves 8 between them: row 0 is centred at 262
    // and row 1 at 206. More rows would grow down towards the note at 118.
    const float y = 262.0f - 56.0f * static_cast<float>(i);
    GameObject& row = PageChrome::image(e, {.name = "row" + std::to_string(i),
                                            .parent = &root,
                                            .rect = {{270.0f, y}, {470.0f, 48.0f}},
                                            .color = Palette::kCard,
                                            .radius = 14.0f,
                                            .order = 1});
    PageChrome::label(e, {.name = "name",
                          .parent = &row,
                          .rect = {{192.0f, y}, {290.0f, 30.0f}},
                          .text = "",
                          .capHeight = 16.0f,
                          .color = Palette::kText,
                          .align = Align::Left,
                          .order = 2});
    // The callback keeps the row's index by value, so the button names a place in the list and not
    // a device; which device that is gets settled in remove(i). The button covers x 365 to 495,
    // clear of the name, which ends at 337.
    GameObject& remove = PageChrome::button(e, {.name = "remove",
                                                .parent = &row,
                                                .rect = {{430.0f, y}, {130.0f, 38.0f}},
                                                .fill = Palette::kCardRaised,
                                                .radius = 12.0f,
                                                .onClick = [&page, i] { page.remove(i); },
                                                .order = 3});
    PageChrome::label(e, {.name = "caption",
                          .parent = &remove,
                          .rect = {{430.0f, y}, {118.0f, 30.0f}},
                          .text = "REMOVE",
                          .capHeight = 15.0f,
                          .color = Palette::kText,
                          .order = 4});
    // Only the row is handed over. Its children have the same names in each row, so they have to
    // be looked up from the row and not from the root.
    page.rows[i] = &row;
  }
  page.listNote = line(e, root, "listNote", 118.0f, 22.0f, Palette::kMuted);
  page.fadecanvas = &PageChrome::fadeCanvas(e, true);
}

}  // namespace scenes
