#pragma once

#include <functional>
#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Vec2.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/Label.hpp"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace game {
class Player;
class SceneTransition;
}  // namespace game

namespace scenes {

// Building blocks of the menu pages (colours from Palette): cameras, cards, labels, buttons, the
// header and the cover panel. Everything is placed in canvas pixels (540 x
// 960, origin bottom left). The page camera maps one world unit to one canvas
// pixel, so world-space pictures and text land where the widgets are.
//
// Draw order: the cameras draw first (world sprites and text), the canvas
// after them. World text is therefore only readable where no canvas image
// covers it: a card that carries world text is a world sprite, not an image.
class PageChrome {
 public:
  // What every page has: the page camera, kept on the canvas rectangle at
  // any window shape with bars in the page background around it; the
  // profile ("Player"); the scene navigation ("SceneTransition"); the save
  // marker.
  struct Basics {
    game::Player* player;
    game::SceneTransition* transition;
  };
  static Basics basics(platform::Engine& e);

  // Screen widgets. Positions and sizes in canvas pixels.
  static platform::GameObject& image(platform::Engine& e, const std::string& name,
                                     platform::GameObject* parent, platform::Vec2 center,
                                     platform::Vec2 size, platform::Color color, float radius,
                                     int order);
  // A picture fitted into the rectangle, keeping its proportions.
  static platform::GameObject& picture(platform::Engine& e, const std::string& name,
                                       platform::GameObject* parent, platform::Vec2 center,
                                       platform::Vec2 size, const platform::Sprite& sprite,
                                       platform::Color color, int order);
  static platform::GameObject& label(platform::Engine& e, const std::string& name,
                                     platform::GameObject* parent, platform::Vec2 center,
                                     platform::Vec2 size, const std::string& text, float capHeight,
                                     platform::Color color, platform::Label::Align align,
                                     int order);
  // A clickable rounded rectangle filled with fill.
  static platform::GameObject& button(platform::Engine& e, const std::string& name,
                                      platform::GameObject* parent, platform::Vec2 center,
                                      platform::Vec2 size, platform::Color fill, float radius,
                                      std::function<void()> onClick, int order);
  // A clickable rectangle; it shows nothing by itself.
  static platform::GameObject& hitArea(platform::Engine& e, const std::string& name,
                                       platform::GameObject* parent, platform::Vec2 center,
                                       platform::Vec2 size, std::function<void()> onClick,
                                       int order);

  // World-space pictures and text on the page camera, in canvas pixels.
  static platform::GameObject& card(platform::Engine& e, const std::string& name,
                                    platform::GameObject* parent, platform::Vec2 center,
                                    platform::Vec2 size, platform::Color color, float radius,
                                    int sortingOrder);
  static platform::GameObject& worldText(platform::Engine& e, const std::string& name,
                                         platform::GameObject* parent, platform::Vec2 center,
                                         const std::string& text, float capHeight,
                                         platform::Color color, int sortingOrder);

  // The top bar: a back button (to the start menu through nav's loader; the
  // back key does the same), the title, and, when
  // moneyHolder is given, a coin chip whose child "moneyScore" (world text)
  // shows the money. Answers the holder of "moneyScore" or nullptr.
  static platform::GameObject* header(platform::Engine& e, game::SceneTransition& nav,
                                      const std::string& title, const char* moneyHolder);

  // The quiet line at the foot of the screen while progress is not being
  // saved ("saveMarker", a SaveMarker); every page and the game have one.
  static platform::GameObject& saveMarker(platform::Engine& e);

  // The page's cover: "fadeCanvas" with the full-screen child
  // "panelFadeTransition", active or not as the page loads. Answers the holder.
  static platform::GameObject& fadeCanvas(platform::Engine& e, bool coverAtLoad);
};

}  // namespace scenes
