#pragma once

namespace platform {
class Engine;
}

namespace game {

// The tap rule shared by the start menu, the pause menu and the revive
// panel: only touch 0 counts, only in the frame it begins, and a touch that
// begins on a widget while a widget is selected belongs to the widgets.
class TapRule {
 public:
  enum class Result {
    None,        // no touch 0 beginning this frame
    OverWidget,  // logged "Hit UI, Ignore Touch"
    Tap,         // logged "Handle Touch": the caller acts on it
  };
  static Result check(platform::Engine& engine);
  // True only when finger fingerId is over a widget and some widget is
  // selected (a finger over a widget with nothing selected answers false).
  static bool overSelectedWidget(platform::Engine& engine, int fingerId);
};

}  // namespace game
