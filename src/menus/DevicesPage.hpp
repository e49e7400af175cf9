#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Rect.hpp"
#include "platform/core/Routine.hpp"

namespace platform {
class GameObject;
class Label;
class TextInput;
}  // namespace platform

namespace game {

struct DailyLinks;

// SETTINGS -> DEVICES: the synced profile's links (ProfileSync). LINK A
// DEVICE asks the server for a code and shows it (and, at the player's very
// first link, the recovery code, once); ENTER A CODE takes a code typed
// through the platform's text input and joins that player, after asking
// merge / drop / cancel when this device holds another player's progress;
// the list shows the player's devices with REMOVE for the others. Every text
// is a label measured against its box (PageChrome's labels). Without a
// server the page says so and asks nothing.
class DevicesPage : public platform::ComponentBase<DevicesPage> {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  // A recovery code may be longer than a link code.
  static constexpr std::size_t kMaxChars = 64;
  static constexpr std::size_t kRows = 3;

  // Scene content, not owned.
  platform::GameObject* fadecanvas = nullptr;       // child "panelFadeTransition"
  platform::Label* code = nullptr;                  // the link code, spaced in two fours
  platform::Label* codeNote = nullptr;              // how long it lasts, or why there is none
  platform::Label* recovery = nullptr;              // the recovery code, at the first link only
  platform::GameObject* joinGroup = nullptr;        // the field and JOIN
  platform::Label* field = nullptr;                 // the code as typed, with a caret
  platform::GameObject* choice = nullptr;           // merge / drop / cancel, hidden until asked
  platform::Label* message = nullptr;               // joining's answer
  std::array<platform::GameObject*, kRows> rows{};  // children "name" (label), "remove" (button)
  platform::Label* listNote = nullptr;              // "Only this device", "and 2 more", a failure
  platform::Rect fieldArea;                         // canvas pixels: where the input sits
  const DailyLinks* links = nullptr;                // the front end's; outlives the scene

  ~DevicesPage() override;
  void start() override;
  void update() override;

  // The page's handlers.
  void linkDevice();
  void join();
  void merge();
  void drop();
  void cancel();
  void remove(std::size_t row);

  // "ABCD2345" as "ABCD 2345": groups of four, easier to copy.
  static std::string spaced(const std::string& code);

 private:
  void enter(bool merge);
  void showChoice(bool asking);
  void showDevices();
  platform::Routine turnOffCanvas(float seconds);

  platform::TextInput* opened_ = nullptr;  // the engine's field, while this page holds it
  int joinStep_ = -1;                      // the joining step last shown
  int listStep_ = -1;                      // the device list's step last shown
  std::array<std::string, kRows> rowDevice_{};
  platform::GameObject* child = nullptr;  // the last child looked up
};

}  // namespace game
