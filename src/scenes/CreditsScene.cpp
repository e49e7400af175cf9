#include "scenes/CreditsScene.hpp"

#include "menus/Credits.hpp"
#include "platform/core/Engine.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Engine;
using platform::GameObject;
using Align = platform::Label::Align;
using P = PageChrome;

namespace {

struct Line {
  const char* role;
  const char* who;
};

constexpr Line kLines[] = {
    {"GAME DESIGN AND CODE", "The Shapefall team"},
    {"PHYSICS", "Box2D by Erin Catto"},
    {"WINDOW, INPUT AND SOUND", "SDL2"},
    {"TEXT", "DejaVu fonts"},
    {"TESTS", "GoogleTest"},
};

}  // namespace

void CreditsScene::build(Engine& e) {
  const P::Basics basics = P::basics(e);
  P::header(e, *basics.transition, "CREDITS", nullptr);

  P::label(e, "name", nullptr, {270.0f, 770.0f}, {500.0f, 60.0f}, "SHAPEFALL", 40.0f,
           Palette::kText, Align::Center, 2);
  P::label(e, "thanks", nullptr, {270.0f, 724.0f}, {500.0f, 24.0f}, "Thank you for playing!", 15.0f,
           Palette::kMuted, Align::Center, 2);

  GameObject& list = e.createObject("lines");
  constexpr float kTop = 620.0f, kStep = 96.0f;
  for (int i = 0; i < static_cast<int>(std::size(kLines)); ++i) {
    const float y = kTop - static_cast<float>(i) * kStep;
    P::image(e, "card", &list, {270.0f, y}, {460.0f, 80.0f}, Palette::kCard, 20.0f, 1);
    P::label(e, "role", &list, {270.0f, y + 14.0f}, {420.0f, 20.0f}, kLines[i].role, 11.0f,
             Palette::kMuted, Align::Center, 2);
    P::label(e, "who", &list, {270.0f, y - 12.0f}, {420.0f, 30.0f}, kLines[i].who, 19.0f,
             Palette::kText, Align::Center, 2);
  }

  GameObject& page = e.createObject("Credits");
  page.addComponent<game::Credits>().fadecanvas = &P::fadeCanvas(e, true);
}

}  // namespace scenes
