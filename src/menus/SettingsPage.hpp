#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

namespace platform {
class GameObject;
class Label;
class Slider;
}  // namespace platform

namespace game {

// The settings page: the sound volume in steps of a tenth, reduce motion,
// the aim guide and the left-handed head-up layout. Changes the settings the
// game plays by (SaveSystem::settings()) and saves them after every change;
// nothing here touches the save file. Takes the page's cover away 0.5 s
// after it starts, like every page.
class SettingsPage : public platform::ComponentBase<SettingsPage> {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kVolumeStep = 0.1f;

  // Scene content, not owned.
  platform::GameObject* fadecanvas = nullptr;  // child "panelFadeTransition"
  platform::Slider* soundGauge = nullptr;
  platform::Label* soundValue = nullptr;         // "80%"
  platform::Label* reduceMotionValue = nullptr;  // "ON" / "OFF"
  platform::Label* aimGuideValue = nullptr;
  platform::Label* leftHandedValue = nullptr;

  void start() override;

  // The page's handlers.
  void changeSound(float delta);
  // The gauge pressed or dragged: the value to the nearest tenth, saved
  // only when that changes it.
  void setSound(float value);
  void toggleReduceMotion();
  void toggleAimGuide();
  void toggleLeftHanded();

 private:
  void changed();
  void show();
  platform::Routine turnOffCanvas(float seconds);

  platform::GameObject* child = nullptr;  // the last child looked up
};

}  // namespace game
