#pragma once

#include <memory>
#include <string>

#include "daily/PlayerName.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Rect.hpp"
#include "platform/core/Routine.hpp"

namespace platform {
class GameObject;
class HttpCall;
class Label;
class TextInput;
}  // namespace platform

namespace game {

struct DailyLinks;

// The name the boards show, typed through the platform's text input (SDL's
// on the desktop, an input over the canvas in the browser, so a phone's
// keyboard opens). The field opens with the page; Enter or SAVE checks the
// name by the boards' rule, keeps it and sends it; the server's answer, or
// why it was refused, shows under the field. Closing the page closes the field.
class NamePage : public platform::ComponentBase<NamePage> {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr std::size_t kMaxChars = PlayerName::kMaxLength;
  // Shown when a typed character is not one a name may hold (and not added).
  static constexpr const char* kRefusedNote = "Only letters, digits, space, - and _";

  // Scene content, not owned.
  platform::GameObject* fadecanvas = nullptr;  // child "panelFadeTransition"
  platform::Label* field = nullptr;            // the text as typed, with a caret
  platform::Label* message = nullptr;          // the check's or the server's answer
  platform::Rect fieldArea;                    // canvas pixels: where the input sits
  const DailyLinks* links = nullptr;           // the front end's; outlives the scene

  ~NamePage() override;
  void start() override;
  void update() override;

  void save();

 private:
  platform::Routine turnOffCanvas(float seconds);

  std::shared_ptr<platform::HttpCall> call_;  // the name being sent
  platform::TextInput* opened_ = nullptr;     // the engine's field, while this page holds it
  platform::GameObject* child = nullptr;      // the last child looked up
};

}  // namespace game
