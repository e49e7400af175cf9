#pragma once

#include <functional>
#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Rect.hpp"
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
// header and the cover panel. Everything is placed in pixels of the reference
// canvas (ReferenceCanvas, origin bottom left). The page camera maps one world
// unit to one canvas pixel, so world-space pictures and text land where the
// widgets are.
//
// Draw order: the cameras draw first (world sprites and text), the canvas
// after them. World text is therefore only readable where no canvas image
// covers it: a card that carries world text is a world sprite, not an image.
class PageChrome {
 public:
  // The smallest capital of any caption or label, in canvas pixels: 10 CSS
  // pixels on a 390-pixel-wide phone.
  static constexpr float kSmallestCaption = 14.0f;

  // What every page has: the page camera, kept on the canvas rectangle at
  // any window shape with bars in the page background around it; the
  // profile ("Player"); the scene navigation ("SceneTransition"); the save
  // marker.
  struct Basics {
    game::Player* player;
    game::SceneTransition* transition;
  };
  static Basics basics(platform::Engine& e);

  // Screen widgets, each built from a definition named field by field at the
  // call. Rectangles in canvas pixels; a higher order draws on top and is hit
  // first. The fields without a default are the ones every call sets (the
  // compiler warns about one left out).
  struct ImageDef {
    std::string name;
    platform::GameObject* parent = nullptr;
    platform::Rect rect;
    platform::Color color;
    float radius = 0.0f;  // corner radius, canvas pixels
    int order = 0;
  };
  static platform::GameObject& image(platform::Engine& e, const ImageDef& def);

  // A picture fitted into the rectangle, keeping its proportions.
  struct PictureDef {
    std::string name;
    platform::GameObject* parent = nullptr;
    platform::Rect rect;
    platform::Sprite sprite;
    platform::Color color;
    int order = 0;
  };
  static platform::GameObject& picture(platform::Engine& e, const PictureDef& def);

  struct LabelDef {
    std::string name;
    platform::GameObject* parent = nullptr;
    platform::Rect rect;
    std::string text;
    float capHeight = 0.0f;  // canvas pixels, at least kSmallestCaption
    platform::Color color;
    platform::Label::Align align = platform::Label::Align::Center;
    int order = 0;
    // Lines the text may wrap to, as far as rect's height holds them. Every
    // label is set by the layout rule (platform::TextLayout), never smaller
    // than kSmallestCaption.
    int maxLines = 1;
  };
  static platform::GameObject& label(platform::Engine& e, const LabelDef& def);

  // A clickable rounded rectangle filled with fill. The click first ticks;
  // onClick may be empty (the caller sets its own handler later).
  struct ButtonDef {
    std::string name;
    platform::GameObject* parent = nullptr;
    platform::Rect rect;
    platform::Color fill;
    float radius = 0.0f;  // corner radius, canvas pixels
    std::function<void()> onClick = nullptr;
    int order = 0;
  };
  static platform::GameObject& button(platform::Engine& e, ButtonDef def);

  // A clickable rectangle; it shows nothing by itself.
  struct HitAreaDef {
    std::string name;
    platform::GameObject* parent = nullptr;
    platform::Rect rect;
    std::function<void()> onClick = nullptr;
    int order = 0;
  };
  static platform::GameObject& hitArea(platform::Engine& e, HitAreaDef def);

  // World-space pictures and text on the page camera, in canvas pixels; a
  // larger sortingOrder draws above a smaller one.
  struct CardDef {
    std::string name;
    platform::GameObject* parent = nullptr;
    platform::Rect rect;
    platform::Color color;
    float radius = 0.0f;  // corner radius, canvas pixels
    int sortingOrder = 0;
  };
  static platform::GameObject& card(platform::Engine& e, const CardDef& def);

  struct WorldTextDef {
    std::string name;
    platform::GameObject* parent = nullptr;
    platform::Vec2 center;
    std::string text;
    float capHeight = 0.0f;  // canvas pixels
    platform::Color color;
    int sortingOrder = 0;
  };
  static platform::GameObject& worldText(platform::Engine& e, const WorldTextDef& def);

  // Keeps the coin picture and the amount (world text) side by side and
  // apart within a slot of the given centre and width (canvas pixels), the
  // amount in full however long (see game::CoinAmount).
  static void coinBeside(platform::GameObject& amount, platform::GameObject& coin, float slotCenter,
                         float slotWidth);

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
