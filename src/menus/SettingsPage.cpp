/*
 * Edits the shared settings record and keeps the page in step with it. Every handler changes one
 * field and ends in changed(), which saves, passes the volume to the audio and redraws the widgets
 * from the record, so the page keeps no copy of the settings.
 */
#include "menus/SettingsPage.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Slider.hpp"
#include "profile/SaveSystem.hpp"

namespace game {
namespace {

// Whole tenths, so that ten steps up and ten down come back to the start.
float stepped(float value, float delta) {
  // 0.8 plus 0.1 rounds at 9 and gives 0.9; 1.0 plus 0.1 gives 1.1 and is clamped to 1.0. Rounding
  // on each step keeps float errors from adding up.
  return std::clamp(std::round((value + delta) * 10.0f) / 10.0f, 0.0f, 1.0f);
}

void setText(platform::Label* label, const std::string& text) {
  if (label) label->text = text;
}

void setSwitch(platform::Label* label, bool on) {
  if (!label) return;
  label->text = on ? "ON" : "OFF";
  // Lit when on, dim when off: the state reads at a glance.
  label->color =
      on ? platform::Color::rgb255(255, 196, 46) : platform::Color::rgb255(140, 148, 186);
}

std::string percent(float v) {
  // Rounds rather than truncates, so a float just under 0.3 still reads 30%.
  return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

}  // namespace

void SettingsPage::start() {
  show();
  // The cover goes up first and the routine takes it down after the wait.
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(true);
  startRoutine(turnOffCanvas(kFadeSeconds));
}

void SettingsPage::changeSound(float delta) {
  Settings& settings = SaveSystem::settings();
  settings.soundVolume = stepped(settings.soundVolume, delta);
  changed();
}

void SettingsPage::setSound(float value) {
  Settings& settings = SaveSystem::settings();
  // A step of zero only rounds: a gauge at 0.47 becomes 0.5.
  const float v = stepped(value, 0.0f);
  // Dragging within one tenth yields the same float again, so the save is not repeated for each
  // small movement.
  if (v == settings.soundVolume) return;
  settings.soundVolume = v;
  changed();
}

void SettingsPage::toggleReduceMotion() {
  Settings& settings = SaveSystem::settings();
  settings.reduceMotion = !settings.reduceMotion;
  changed();
}

void SettingsPage::toggleAimGuide() {
  Settings& settings = SaveSystem::settings();
  settings.aimGuide = !settings.aimGuide;
  changed();
}

void SettingsPage::toggleLeftHanded() {
  Settings& settings = SaveSystem::settings();
  settings.leftHanded = !settings.leftHanded;
  changed();
}

void SettingsPage::changed() {
  SaveSystem::SaveSettings();
  // Runs after the switches as well, where it just sets the unchanged volume again.
  engine().audio().setVolume(SaveSystem::settings().soundVolume);
  show();
}

void SettingsPage::show() {
  const Settings& settings = SaveSystem::settings();
  if (soundGauge) soundGauge->value = settings.soundVolume;
  setText(soundValue, percent(settings.soundVolume));
  setSwitch(reduceMotionValue, settings.reduceMotion);
  setSwitch(aimGuideValue, settings.aimGuide);
  setSwitch(leftHandedValue, settings.leftHanded);
}

platform::Routine SettingsPage::turnOffCanvas(float seconds) {
  co_await platform::wait(seconds);
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(false);
}

}  // namespace game
