#include "scenes/SettingsScene.hpp"

#include "menus/SettingsPage.hpp"
#include "online/DailyLinks.hpp"
#include "online/Leaderboard.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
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
constexpr float kLeft = 270.0f - kCardWidth / 2.0f + 24.0f;  // where the row captions start

platform::Label* text(GameObject& o) { return o.getComponent<platform::Label>(); }

GameObject& row(Engine& e, GameObject& page, const char* name, float y, const char* caption,
                const char* note) {
  GameObject& card = PageChrome::image(e, {.name = name,
                                           .parent = &page,
                                           .rect = {{270.0f, y}, {kCardWidth, 92.0f}},
                                           .color = Palette::kCard,
                                           .radius = 22.0f,
                                           .order = 1});
  PageChrome::label(e, {.name = "caption",
                        .parent = &card,
                        .rect = {{kLeft + 90.0f, y + (note ? 12.0f : 0.0f)}, {180.0f, 30.0f}},
                        .text = caption,
                        .capHeight = 17.0f,
                        .color = Palette::kText,
                        .align = Align::Left,
                        .order = 2});
  if (note)
    PageChrome::label(e, {.name = "note",
                          .parent = &card,
                          .rect = {{kLeft + 110.0f, y - 16.0f}, {220.0f, 20.0f}},
                          .text = note,
                          .capHeight = 11.0f,
                          .color = Palette::kMuted,
                          .align = Align::Left,
                          .order = 2});
  return card;
}

// A small rounded button with a one-glyph caption.
GameObject& smallButton(Engine& e, const char* name, GameObject& parent, platform::Vec2 at,
                        const char* glyph, std::function<void()> onClick) {
  GameObject& b = PageChrome::button(e, {.name = name,
                                         .parent = &parent,
                                         .rect = {at, {52.0f, 52.0f}},
                                         .fill = Palette::kCardRaised,
                                         .radius = 16.0f,
                                         .onClick = onClick,
                                         .order = 3});
  PageChrome::label(e, {.name = "caption",
                        .parent = &b,
                        .rect = {at, {52.0f, 52.0f}},
                        .text = glyph,
                        .capHeight = 22.0f,
                        .color = Palette::kText,
                        .order = 4});
  return b;
}

struct Volume {
  platform::Slider* gauge;
  platform::Label* value;
};

Volume volumeRow(Engine& e, GameObject& page, const char* name, float y, const char* caption,
                 std::function<void(float)> change) {
  GameObject& card = row(e, page, name, y, caption, nullptr);
  smallButton(e, "down", card, {252.0f, y}, "-",
              [change] { change(-game::SettingsPage::kVolumeStep); });
  GameObject& bar = e.createObject("gauge", &card);
  auto& w = bar.addComponent<platform::Widget>();
  w.center = {334.0f, y};
  w.size = {96.0f, 10.0f};
  w.order = 3;
  auto& gauge = bar.addComponent<platform::Slider>();
  gauge.fill = Palette::kGold;
  gauge.background = platform::Color{1.0f, 1.0f, 1.0f, 0.12f};
  smallButton(e, "up", card, {416.0f, y}, "+",
              [change] { change(game::SettingsPage::kVolumeStep); });
  GameObject& value = PageChrome::label(e, {.name = "value",
                                            .parent = &card,
                                            .rect = {{334.0f, y + 24.0f}, {96.0f, 20.0f}},
                                            .text = "",
                                            .capHeight = 11.0f,
                                            .color = Palette::kMuted,
                                            .order = 3});
  return {&gauge, text(value)};
}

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

void SettingsScene::build(Engine& e, const game::DailyLinks* links) {
  const PageChrome::Basics basics = PageChrome::basics(e);
  PageChrome::header(e, *basics.transition, "SETTINGS", nullptr);

  GameObject& root = e.createObject("Settings");
  auto& page = root.addComponent<game::SettingsPage>();
  const Volume sound =
      volumeRow(e, root, "sound", 760.0f, "SOUND", [&page](float d) { page.changeSound(d); });
  const Volume music =
      volumeRow(e, root, "music", 652.0f, "MUSIC", [&page](float d) { page.changeMusic(d); });
  page.soundGauge = sound.gauge;
  page.soundValue = sound.value;
  page.musicGauge = music.gauge;
  page.musicValue = music.value;
  page.reduceMotionValue =
      switchRow(e, root, "reduceMotion", 544.0f, "REDUCE MOTION", "No shake, soft flashes",
                [&page] { page.toggleReduceMotion(); });
  page.aimGuideValue = switchRow(e, root, "aimGuide", 436.0f, "AIM GUIDE", "Shows the bounce",
                                 [&page] { page.toggleAimGuide(); });
  page.leftHandedValue = switchRow(e, root, "leftHanded", 328.0f, "LEFT-HANDED",
                                   "Buttons on the left", [&page] { page.toggleLeftHanded(); });
  // Where daily runs go: shown, set with --server or "server=" in the file.
  const std::string where = links && links->board ? links->board->where() : std::string("off");
  GameObject& server = row(e, root, "server", 220.0f, "DAILY BOARD", nullptr);
  PageChrome::label(e, {.name = "value",
                        .parent = &server,
                        .rect = {{376.0f, 220.0f}, {200.0f, 24.0f}},
                        .text = where == "off" ? "OFF" : where,
                        .capHeight = where.size() > 22 ? 9.0f : 11.0f,
                        .color = where == "off" ? Palette::kMuted : Palette::kText,
                        .align = Align::Right,
                        .order = 3});
  PageChrome::label(e, {.name = "hint",
                        .parent = &root,
                        .rect = {{270.0f, 130.0f}, {460.0f, 20.0f}},
                        .text = "Arrows or a game pad move the focus; Enter presses",
                        .capHeight = 11.0f,
                        .color = Palette::kMuted,
                        .order = 2});
  page.fadecanvas = &PageChrome::fadeCanvas(e, true);
}

}  // namespace scenes
