#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"
#include "sync/ProfileEvents.hpp"

namespace platform {
class Button;
class GameObject;
}  // namespace platform

namespace game {

class Player;

// The start menu: shows the high score and the money, shows the mute or the
// unmute button after the saved mute switch, switches it (saving at once),
// and resets the game-wide flags a new run starts from. Sets the time scale
// back to 1, since a run may have ended at 0. Nothing per frame.
class StartMenu : public platform::ComponentBase<StartMenu> {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  // Scene content, none of it owned; all of it lives as long as the scene.
  // The two buttons sit in one place. Only their Image components are
  // switched: the Image of button shows while sound is on, that of
  // unmuteButton while it is off.
  platform::Button* button = nullptr;        // calls mute()
  platform::Button* unmuteButton = nullptr;  // calls unmute()
  std::vector<platform::GameObject*> balls;  // wiring only
  platform::GameObject* game =
      nullptr;                      // children "highscore" (screen text), "moneyScore" (world text)
  Player* player = nullptr;         // the scene's profile, loaded at creation
  ProfileEvents* events = nullptr;  // told of the sound switch; may be null
  platform::GameObject* canvas = nullptr;  // child "panelFadeTransition" covers the page
  // A card with the label "message" (none owned), which wraps the notice to
  // the card's width: shown at start,
  // once, when the save file could not be read (GameState.SaveSystem.notice).
  platform::GameObject* saveNotice = nullptr;
  // A notice that starts so is about a replay that cannot be played, and
  // the card is titled REPLAY PROBLEM instead of SAVE PROBLEM.
  static constexpr std::string_view kReplayNotice = "This replay cannot be played: ";

  void start() override;

  // Widget handlers: switch the sound off or on, in the game-wide record and
  // in the profile, and save the profile.
  void mute();
  void unmute();
  // Widget handler of the notice card: the player has read it.
  void dismissNotice();

 private:
  platform::Routine turnOffCanvas(float seconds);
  // Shows the Image of one button and hides the other's.
  void showSoundButton(bool muted);
  void showSaveNotice();

  platform::GameObject* child = nullptr;  // the last child looked up
};

}  // namespace game
