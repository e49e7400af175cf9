#pragma once

#include <optional>
#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "sync/ProfileEvents.hpp"

namespace platform {
class GameObject;
}

namespace game {

class Player;

// The theme page's choice of ball skin and shape theme. Under this
// component's object, Panel/Objects/BallPanel holds the lists "balls" and
// "themes"; each has one child per key, named by the key, whose child
// "selected" is coloured to mark the current choice. A selection clears the
// old mark, sets the key in the game-wide record and in the Player, saves,
// then marks the new choice. Skins are free: selecting always works.
class Themes : public platform::ComponentBase<Themes> {
 public:
  static constexpr platform::Color kSelectedColour = platform::Color::rgb255(36, 183, 55);
  static constexpr platform::Color kClearedColour = platform::Color::rgb255(65, 65, 65);

  // Scene content (not owned; both live as long as the page).
  Player* player = nullptr;                    // the page's profile
  platform::GameObject* fadecanvas = nullptr;  // its child "panelFadeTransition" covers the page
  ProfileEvents* events = nullptr;             // told of each choice; may be null

  void start() override;

  // The two tabs: show one list, hide the other.
  void ballPage();
  void themePage();

  // Button handlers, one per key.
  void selectGreyBall();
  void selectRedBall();
  void selectPurpleBall();
  void selectYellowBall();
  void selectBlueBall();
  void selectOrangeBall();
  void selectGreenBall();
  void selectCyanBall();
  void selectPinkBall();
  void selectWhiteBall();
  void selectGreyDiamond();
  void selectRedDiamond();
  void selectPurpleDiamond();
  void selectYellowDiamond();
  void selectBlueDiamond();
  void selectOrangeDiamond();
  void selectGreenDiamond();
  void selectCyanDiamond();
  void selectPinkDiamond();
  void selectWhiteDiamond();
  void selectWhite();
  void selectColorful();
  void selectRed();
  void selectBlue();
  void selectWood();

  // Any ball or theme key; what the handlers above call.
  void selectBall(const std::string& key);
  void selectTheme(const std::string& key);

 private:
  platform::Routine turnOffCanvas(float seconds);
  platform::GameObject* list(const char* name) const;
  // Colours the mark of the list's child named key, when there is one.
  void mark(platform::GameObject* list, const std::optional<std::string>& key,
            platform::Color colour);
  void select(const char* listName, std::optional<std::string>& current,
              std::optional<std::string>& saved, const std::string& key);

  platform::GameObject* child = nullptr;  // the last child looked up
};

}  // namespace game
