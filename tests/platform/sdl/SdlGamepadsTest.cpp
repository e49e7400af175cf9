#ifdef SHAPEFALL_HAS_SDL

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/Input.hpp"
#include "platform/sdl/SdlGamepads.hpp"

using platform::Keys;
using platform::sdl::SdlGamepads;

namespace {

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Hands SDL's queued events to the pads, as the window's loop does.
void pump(SdlGamepads& pads, platform::Input& input) {
  SDL_JoystickUpdate();
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PollEvent(&e)) pads.handle(e, input);
}

}  // namespace

// The keyboard: arrows and A/D aim, W/S walk, Enter and Space confirm, P
// pauses, F fast-forwards; a held key's repeats are not new presses, and a
// window that loses focus lets every key go.
TEST(SdlGamepads, KeysBecomePlainKeys) {
  SdlGamepads pads;
  platform::Input input;
  const struct {
    SDL_Keycode sym;
    Keys::Key key;
  } cases[] = {{SDLK_LEFT, Keys::kLeft},     {SDLK_a, Keys::kLeft},  {SDLK_d, Keys::kRight},
               {SDLK_s, Keys::kDown},        {SDLK_UP, Keys::kUp},   {SDLK_RETURN, Keys::kConfirm},
               {SDLK_SPACE, Keys::kConfirm}, {SDLK_p, Keys::kPause}, {SDLK_f, Keys::kFastForward}};
  for (const auto& c : cases) {
    pads.handle(key(SDL_KEYDOWN, c.sym), input);
    input.beginFrame();
    EXPECT_TRUE(input.keys().pressed(c.key) && input.keys().held(c.key)) << c.sym;
    pads.handle(key(SDL_KEYDOWN, c.sym, /*repeat=*/true), input);
    input.beginFrame();
    EXPECT_FALSE(input.keys().pressed(c.key)) << c.sym << ": a repeat";
    EXPECT_TRUE(input.keys().held(c.key)) << c.sym;
    pads.handle(key(SDL_KEYUP, c.sym), input);
    input.beginFrame();
    EXPECT_FALSE(input.keys().held(c.key)) << c.sym;
  }
  pads.handle(key(SDL_KEYDOWN, SDLK_RIGHT), input);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  pads.handle(focus, input);
  input.beginFrame();
  EXPECT_FALSE(input.keys().held(Keys::kRight));
}

// A pad plugged in while the game runs (SDL's virtual pad): it is opened, its
// A confirms, B is back, the stick aims; unplugged, it is closed and nothing
// stays held.
TEST(SdlGamepads, PadsComeAndGoWhileTheGameRuns) {
  SdlGamepads pads;
  platform::Input input;
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual pads here: " << SDL_GetError();
  pump(pads, input);
  ASSERT_EQ(pads.connected(), 1);
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr);

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32767);
  pump(pads, input);
  input.beginFrame();
  EXPECT_TRUE(input.keys().pressed(Keys::kConfirm));
  EXPECT_NEAR(input.keys().aimAxis(), -1.0f, 1e-3f);

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
  pump(pads, input);
  input.beginFrame();
  EXPECT_TRUE(input.backPressedThisFrame());

  SDL_JoystickDetachVirtual(index);
  pump(pads, input);
  input.beginFrame();
  EXPECT_EQ(pads.connected(), 0);
  EXPECT_FALSE(input.keys().held(Keys::kConfirm));
  EXPECT_EQ(input.keys().aimAxis(), 0.0f);
}

#endif  // SHAPEFALL_HAS_SDL
