#include "scenes/SettingsScene.hpp"

#include "menus/SettingsPage.hpp"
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
using P = PageChrome;

namespace {

constexpr float kCardWidth = 470.0f;
constexpr float kLeft = 270.0f - kCardWidth / 2.0f + 24.0f;  // where the row captions start

platform::Label* text(GameObject& o) { return o.getComponent<platform::Label>(); }

GameObject& row(Engine& e, GameObject& page, const char* name, float y, const char* caption,
                const char* note) {
  GameObject& card =
      P::image(e, name, &page, {270.0f, y}, {kCardWidth, 92.0f}, Palette::kCard, 22.0f, 1);
  P::label(e, "caption", &card, {kLeft + 90.0f, y + (note ? 12.0f : 0.0f)}, {180.0f, 30.0f},
           caption, 17.0f, Palette::kText, Align::Left, 2);
  if (note)
    P::label(e, "note", &card, {kLeft + 110.0f, y - 16.0f}, {220.0f, 20.0f}, note, 11.0f,
             Palette::kMuted, Align::Left, 2);
  return card;
}

// A small rounded button with a one-glyph caption.
GameObject& smallButton(Engine& e, const char* name, GameObject& parent, platform::Vec2 at,
                        const char* glyph, std::function<void()> onClick) {
  GameObject& b =
      P::button(e, name, &parent, at, {52.0f, 52.0f}, Palette::kCardRaised, 16.0f, onClick, 3);
  P::label(e, "caption", &b, at, {52.0f, 52.0f}, glyph, 22.0f, Palette::kText, Align::Center, 4);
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
  GameObject& value = P::label(e, "value", &card, {334.0f, y + 24.0f}, {96.0f, 20.0f}, "", 11.0f,
                               Palette::kMuted, Align::Center, 3);
  return {&gauge, text(value)};
}

platform::Label* switchRow(Engine& e, GameObject& page, const char* name, float y,
                           const char* caption, const char* note, std::function<void()> toggle) {
  GameObject& card = row(e, page, name, y, caption, note);
  GameObject& b = P::button(e, "switch", &card, {410.0f, y}, {104.0f, 52.0f}, Palette::kCardRaised,
                            26.0f, std::move(toggle), 3);
  return text(P::label(e, "value", &b, {410.0f, y}, {104.0f, 52.0f}, "", 18.0f, Palette::kText,
                       Align::Center, 4));
}

}  // namespace

void SettingsScene::build(Engine& e) {
  const P::Basics basics = P::basics(e);
  P::header(e, *basics.transition, "SETTINGS", nullptr);

  GameObject& root = e.createObject("Settings");
  auto& page = root.addComponent<game::SettingsPage>();
  const Volume sound =
      volumeRow(e, root, "sound", 760.0f, "SOUND", [&page](float d) { page.changeSound(d); });
  page.soundGauge = sound.gauge;
  page.soundValue = sound.value;
  page.reduceMotionValue =
      switchRow(e, root, "reduceMotion", 652.0f, "REDUCE MOTION", "No shake, soft flashes",
                [&page] { page.toggleReduceMotion(); });
  page.aimGuideValue = switchRow(e, root, "aimGuide", 544.0f, "AIM GUIDE", "Shows the bounce",
                                 [&page] { page.toggleAimGuide(); });
  page.leftHandedValue = switchRow(e, root, "leftHanded", 436.0f, "LEFT-HANDED",
                                   "Buttons on the left", [&page] { page.toggleLeftHanded(); });
  P::label(e, "hint", &root, {270.0f, 344.0f}, {460.0f, 20.0f},
           "Arrows or a game pad move the focus; Enter presses", 11.0f, Palette::kMuted,
           Align::Center, 2);
  page.fadecanvas = &P::fadeCanvas(e, true);
}

}  // namespace scenes
