/*
 * Lays out the settings page as a column of cards and connects its controls to one SettingsPage
 * component. The row helpers build the widgets and return pointers to the labels and the gauge;
 * build stores those of the settings in the page, while the clicks and drags call back into the
 * page through lambdas. Two rows have no setting behind them: DAILY BOARD only shows a text, and
 * DEVICES loads another scene. The lambdas hold the engine or the page by reference, so both must
 * outlive the widgets.
 */
#include "scenes/SettingsScene.hpp"

#include "menus/SceneIndex.hpp"
#include "menus/SettingsPage.hpp"
#include "online/DailyLinks.hpp"
#include "online/Leaderboard.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Widget.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Engine;
using platform::GameObject;
using Align = platform::Label::Align;

namespace {

constexpr float kCardWidth = 470.0f;
// 270 - 235 + 24 = 59: the card's left edge is at 35, and the text is set in by 24.
constexpr float kLeft = 270.0f - kCardWidth / 2.0f + 24.0f;  // where the row captions start
// Room for a caption and its note, up to the switches (kLeft..kLeft + 290).
constexpr float kTextWidth = 290.0f;

// Null if the object has no Label. Callers here pass what PageChrome::label returned, and one of
// them uses the result unchecked.
platform::Label* text(GameObject& o) { return o.getComponent<platform::Label>(); }

// Makes the card that every row starts from, 92 pixels high, with its centre at y. Only note may
// be null; name and caption become strings and must not be. With a note the caption moves up by 12
// and the note sits 16 below the centre, so their boxes stay 3 pixels apart; without one the
// caption is centred.
GameObject& row(Engine& e, GameObject& page, const char* name, float y, const char* caption,
                const char* note) {
  GameObject& card = PageChrome::image(e, {.name = name,
                                           .parent = &page,
                                           .rect = {{270.0f, y}, {kCardWidth, 92.0f}},
                                           .color = Palette::kCard,
                                           .radius = 22.0f,
                                           .order = 1});
  // Labels are placed by their centre, so half of kTextWidth (145) is added to kLeft: the box runs
  // from x 59 to 349. The switches begin at 358.
  PageChrome::label(e, {.name = "caption",
                        .parent = &card,
                        .rect = {{kLeft + 145.0f, y + (note ? 12.0f : 0.0f)}, {kTextWidth, 30.0f}},
                        .text = caption,
                        .capHeight = 17.0f,
                        .color = Palette::kText,
                        .align = Align::Left,
                        .order = 2});
  if (note)
    PageChrome::label(e, {.name = "note",
                          .parent = &card,
                          .rect = {{kLeft + 145.0f, y - 16.0f}, {kTextWidth, 20.0f}},
                          .text = note,
                          .capHeight = PageChrome::kSmallestCaption,
                          .color = Palette::kMuted,
                          .align = Align::Left,
                          .order = 2});
  return card;
}

// A small rounded button showing a minus, or a plus when plus is set: drawn
// as bars of one size, not as glyphs, whose minus is far smaller than plus.
GameObject& smallButton(Engine& e, const char* name, GameObject& parent, platform::Vec2 at,
                        bool plus, std::function<void()> onClick) {
  GameObject& b = PageChrome::button(e, {.name = name,
                                         .parent = &parent,
                                         .rect = {at, {52.0f, 52.0f}},
                                         .fill = Palette::kCardRaised,
                                         .radius = 16.0f,
                                         .onClick = onClick,
                                         .order = 3});
  // Both bars share the button's centre, and the upright is the first bar with its sides swapped,
  // so a plus is as wide as it is high. A radius of half the thickness rounds the ends.
  constexpr float kLength = 20.0f, kThickness = 4.0f;
  PageChrome::image(e, {.name = "bar",
                        .parent = &b,
                        .rect = {at, {kLength, kThickness}},
                        .color = Palette::kText,
                        .radius = kThickness * 0.5f,
                        .order = 4});
  if (plus)
    PageChrome::image(e, {.name = "upright",
                          .parent = &b,
                          .rect = {at, {kThickness, kLength}},
                          .color = Palette::kText,
                          .radius = kThickness * 0.5f,
                          .order = 4});
  return b;
}

// Plain pointers to components of the row's objects, valid only while the scene that holds them
// stands.
struct Volume {
  platform::Slider* gauge;
  platform::Label* value;
};

// The gauge can be pressed or dragged to a value; - and + step it.
Volume volumeRow(Engine& e, GameObject& page, const char* name, float y, const char* caption,
                 std::function<void(float)> change, std::function<void(float)> set) {
  // The caption's box reaches to x 349, below the controls that start at 226, so a volume caption
  // has to be short enough to end before the minus button.
  GameObject& card = row(e, page, name, y, caption, nullptr);
  // change takes a signed step and is needed by both buttons, so each lambda holds its own copy.
  // The set function takes the gauge's value itself and has one user, so it is moved.
  smallButton(e, "down", card, {252.0f, y}, false,
              [change] { change(-game::SettingsPage::kVolumeStep); });
  GameObject& bar = e.createObject("gauge", &card);
  auto& w = bar.addComponent<platform::Widget>();
  // The minus ends at x 278, the gauge covers 286 to 382 and the plus starts at 390. The 8-pixel
  // gaps keep a press on one from landing on its neighbour; a wider gauge would use them up.
  w.center = {334.0f, y};
  w.size = {96.0f, 44.0f};  // the hit area; the bar drawn is thin
  w.order = 3;
  w.interactable = true;
  auto& gauge = bar.addComponent<platform::Slider>();
  gauge.barHeight = 10.0f;
  gauge.onChange = std::move(set);
  gauge.fill = Palette::kGold;
  gauge.background = platform::Color{1.0f, 1.0f, 1.0f, 0.12f};
  smallButton(e, "up", card, {416.0f, y}, true,
              [change] { change(game::SettingsPage::kVolumeStep); });
  GameObject& value = PageChrome::label(e, {.name = "value",
                                            .parent = &card,
                                            .rect = {{334.0f, y + 24.0f}, {96.0f, 20.0f}},
                                            .text = "",
                                            .capHeight = PageChrome::kSmallestCaption,
                                            .color = Palette::kMuted,
                                            .order = 3});
  return {&gauge, text(value)};
}

// Returns the label on the button so that the caller can write the state there; it is empty until
// then. The label has the button's own rectangle and the next higher order, which centres the text
// on the button.
platform::Label* switchRow(Engine& e, GameObject& page, const char* name, float y,
                           const char* caption, const char* note, std::function<void()> toggle) {
  GameObject& card = row(e, page, name, y, caption, note);
  GameObject& b = PageChrome::button(e, {.name = "switch",
                                         .parent = &card,
                                         .rect = {{410.0f, y}, {104.0f, 52.0f}},
                                         .fill = Palette::kCardRaised,
                                         .radius = 26.0f,
                                         .onClick = std::move(toggle),
                                         .order = 3});
  return text(PageChrome::label(e, {.name = "value",
                                    .parent = &b,
                                    .rect = {{410.0f, y}, {104.0f, 52.0f}},
                                    .text = "",
                                    .capHeight = 18.0f,
                                    .color = Palette::kText,
                                    .order = 4}));
}

}  // namespace

// The rows are 108 apart from y 760 down to 220, and with cards 92 high that leaves gaps of 16. A
// new row needs another such step, and the hint at 128 must stay below the last card, which ends
// at 174.
void SettingsScene::build(Engine& e, const game::DailyLinks* links) {
  const PageChrome::Basics basics = PageChrome::basics(e);
  PageChrome::header(e, *basics.transition, "SETTINGS", nullptr);

  GameObject& root = e.createObject("Settings");
  auto& page = root.addComponent<game::SettingsPage>();
  const Volume sound = volumeRow(
      e, root, "sound", 760.0f, "SOUND", [&page](float d) { page.changeSound(d); },
      [&page](float v) { page.setSound(v); });
  // The page needs both pointers: the gauge and the label are separate widgets that show the same
  // volume.
  page.soundGauge = sound.gauge;
  page.soundValue = sound.value;
  page.reduceMotionValue =
      switchRow(e, root, "reduceMotion", 652.0f, "REDUCE MOTION", "No bursts, soft flashes",
                [&page] { page.toggleReduceMotion(); });
  page.aimGuideValue = switchRow(e, root, "aimGuide", 544.0f, "AIM GUIDE", "Shows the bounce",
                                 [&page] { page.toggleAimGuide(); });
  page.leftHandedValue = switchRow(e, root, "leftHanded", 436.0f, "LEFT-HANDED",
                                   "Buttons on the left", [&page] { page.toggleLeftHanded(); });
  // Where daily runs go: shown, set with --server or "server=" in the file.
  const std::string where = links && links->board ? links->board->where() : std::string("off");
  // The address under the caption, across the card: two lines for a long one.
  constexpr float serverY = 328.0f;
  // No note is passed, since a note has a single line of 290 pixels. The value label below takes
  // its place, with the card's width less 24 on each side, so it starts at the same x 59 as the
  // caption.
  GameObject& server = row(e, root, "server", serverY, "DAILY BOARD", nullptr);
  // Relies on row naming its label "caption"; a new name there has to be followed here. The move
  // from 328 to 352 puts the caption's bottom edge at 337, exactly where the value's box begins.
  if (auto* caption = server.find("caption")->getComponent<platform::Widget>())
    caption->center.y = serverY + 24.0f;
  // The word "off" stands for having no board, and it chooses both text and colour. With links
  // null, or set but without a board, the label reads OFF in the muted colour; otherwise it shows
  // what where() gave, in the normal text colour.
  PageChrome::label(e, {.name = "value",
                        .parent = &server,
                        .rect = {{270.0f, serverY - 10.0f}, {kCardWidth - 48.0f, 38.0f}},
                        .text = where == "off" ? "OFF" : where,
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = where == "off" ? Palette::kMuted : Palette::kText,
                        .align = Align::Left,
                        .order = 3,
                        .maxLines = 2});
  // The synced profile's devices: a page of their own.
  switchRow(e, root, "devices", 220.0f, "DEVICES", "Link your other devices", [&e] {
    // A switch row used as a link: the click loads a scene and changes no setting, so its label
    // gets a fixed text and is not handed to the page.
    e.scenes().load(game::menus::kDevices);
  })->text = "OPEN";
  PageChrome::label(e, {.name = "hint",
                        .parent = &root,
                        .rect = {{270.0f, 128.0f}, {460.0f, 20.0f}},
                        // On a phone the page is tapped; elsewhere it can be walked.
                        .text = e.input().touchScreen() ? "Tap a switch or a button to change it"
                                                        : "Arrows or a pad move, Enter presses",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});
  // The cover is active as the page loads, and the page keeps the holder, not the panel inside it.
  page.fadecanvas = &PageChrome::fadeCanvas(e, true);
}

}  // namespace scenes
