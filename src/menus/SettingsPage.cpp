#include "menus/SettingsPage.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Slider.hpp"

namespace game {
namespace {

// Whole tenths, so that ten steps up and ten down come back to the start.
float stepped(float value, float delta) {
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
  return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

}  // namespace

void SettingsPage::awake() { settings_ = Settings::Load(); }

void SettingsPage::start() {
  show();
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(true);
  startRoutine(turnOffCanvas(kFadeSeconds));
}

void SettingsPage::changeSound(float delta) {
  settings_.soundVolume = stepped(settings_.soundVolume, delta);
  changed();
}

void SettingsPage::changeMusic(float delta) {
  settings_.musicVolume = stepped(settings_.musicVolume, delta);
  changed();
}

void SettingsPage::toggleReduceMotion() {
  settings_.reduceMotion = !settings_.reduceMotion;
  changed();
}

void SettingsPage::toggleAimGuide() {
  settings_.aimGuide = !settings_.aimGuide;
  changed();
}

void SettingsPage::toggleLeftHanded() {
  settings_.leftHanded = !settings_.leftHanded;
  changed();
}

void SettingsPage::changed() {
  Settings::Save(settings_);
  engine().audio().setVolume(settings_.soundVolume);
  show();
}

void SettingsPage::show() {
  if (soundGauge) soundGauge->value = settings_.soundVolume;
  if (musicGauge) musicGauge->value = settings_.musicVolume;
  setText(soundValue, percent(settings_.soundVolume));
  setText(musicValue, percent(settings_.musicVolume));
  setSwitch(reduceMotionValue, settings_.reduceMotion);
  setSwitch(aimGuideValue, settings_.aimGuide);
  setSwitch(leftHandedValue, settings_.leftHanded);
}

platform::Routine SettingsPage::turnOffCanvas(float seconds) {
  co_await platform::wait(seconds);
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(false);
}

}  // namespace game
