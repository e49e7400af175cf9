#ifdef SHAPEFALL_HAS_SDL

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/sdl/FingerSlots.hpp"
#include "platform/sdl/PointerMapping.hpp"
#include "platform/sdl/SdlEventTranslator.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Widget.hpp"

using platform::Vec2;
using platform::sdl::FingerSlots;
using platform::sdl::PointerMapping;

TEST(PointerMapping, WindowPointsAndTouchFractionsBecomeBottomLeftDrawablePixels) {
  struct Case {
    const char* what;
    bool finger;  // else the mouse, in window points
    Vec2 output;  // drawable pixels of a 540 x 960 point window
    Vec2 in, want;
  };
  const Case cases[] = {
      {"mouse at the top left", false, {540, 960}, {0, 0}, {0, 960}},
      {"mouse at the bottom right", false, {540, 960}, {540, 960}, {540, 0}},
      {"mouse on high DPI: a point is two pixels", false, {1080, 1920}, {100, 200}, {200, 1520}},
      {"finger at a fraction of the window", true, {1080, 1920}, {0.25f, 0.75f}, {270, 480}},
      {"finger at the top edge", true, {540, 960}, {0.5f, 0.0f}, {270, 960}},
  };
  for (const Case& c : cases) {
    const PointerMapping m({540, 960}, c.output);
    const Vec2 got =
        c.finger ? m.fromNormalized(c.in.x, c.in.y) : m.fromWindowPoints(c.in.x, c.in.y);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(FingerSlots, FingersGetTheLowestFreeSmallIdAndKeepItUntilTheyLift) {
  FingerSlots slots;
  EXPECT_EQ(slots.press(9000000001LL), 0);
  EXPECT_EQ(slots.press(42), 1);
  EXPECT_EQ(slots.press(9000000001LL), 0) << "a repeated press keeps its slot";
  EXPECT_EQ(slots.find(42), 1);
  EXPECT_EQ(slots.release(9000000001LL), 0);
  EXPECT_EQ(slots.find(9000000001LL), -1);
  EXPECT_EQ(slots.press(7), 0) << "the freed slot is reused";
  EXPECT_EQ(slots.press(8), 2);
  EXPECT_EQ(slots.release(12345), -1) << "a finger that never went down";
}

namespace {

SDL_Event mouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

}  // namespace

// SDL events as a quick click brings them (press and release before the
// next frame, as xdotool's click or a touchpad tap does) click the button
// under them, from the mouse and from a finger; so do two quick taps of two
// fingers that SDL numbers differently but that share our slot 0.
TEST(SdlEventTranslator, QuickPressesBetweenTwoFramesClickTheButtonUnderThem) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    int clicks;
  };
  // The button's centre: window point (270, 480) of a 540 x 960 window,
  // the fraction (0.5, 0.5) for a finger.
  const Case cases[] = {
      {"mouse click",
       {mouseButton(SDL_MOUSEBUTTONDOWN, 270, 480), mouseButton(SDL_MOUSEBUTTONUP, 270, 480)},
       1},
      {"finger tap",
       {finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), finger(SDL_FINGERUP, 77, 0.5f, 0.5f)},
       1},
      {"two fingers, one after the other",
       {finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), finger(SDL_FINGERUP, 77, 0.5f, 0.5f),
        finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f), finger(SDL_FINGERUP, 78, 0.5f, 0.5f)},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Engine e;
    e.scenes().registerScene(0, [](platform::Engine&) {});
    e.loadSceneNow(0);
    platform::GameObject& o = e.createObject("button");
    auto& w = o.addComponent<platform::Widget>();
    w.center = {270.0f, 480.0f};
    w.size = {100.0f, 100.0f};
    w.interactable = true;
    auto& button = o.addComponent<platform::Button>();
    platform::sdl::SdlEventTranslator translator;
    const PointerMapping mapping({540, 960}, {540, 960});
    for (const SDL_Event& ev : c.events) translator.handle(ev, e.input(), mapping);
    for (int i = 0; i < 5; ++i) e.frame(1.0f / 60);
    EXPECT_EQ(button.clicks, c.clicks);
  }
}

#endif  // SHAPEFALL_HAS_SDL
