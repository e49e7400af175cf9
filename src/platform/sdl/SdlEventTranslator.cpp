/*
 * Takes one SDL event at a time, maps its position to pixels and passes it to Input, while quit
 * and fullscreen requests go back to the caller as an action. The last mouse position, the held
 * button and the finger ids carry over between calls, so events must reach the same translator in
 * the order they arrive.
 */
#include "platform/sdl/SdlEventTranslator.hpp"

#include <SDL.h>

#include "platform/input/Input.hpp"

namespace platform::sdl {

SdlEventTranslator::Action SdlEventTranslator::handle(const SDL_Event& e, Input& input,
                                                      const PointerMapping& mapping) {
  switch (e.type) {
    case SDL_QUIT:
      return Action::Quit;
    case SDL_KEYDOWN:
      // Repeats are ignored, so holding F11 down toggles once, and holding Escape or the back key
      // goes back once.
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) return Action::ToggleFullscreen;
      if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat)
        input.back();
      return Action::None;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
      // The position is remembered because a focus loss carries none of its own, yet may have to
      // send a release.
      mouse_ =
          mapping.fromWindowPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      input.mouseMove(mouse_);
      return Action::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // This test precedes the changes below, so another button's release cannot end a left press.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
        return Action::None;
      mouse_ =
          mapping.fromWindowPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
      if (mouseHeld_)
        input.mouseDown(mouse_);
      else
        input.mouseUp(mouse_);
      return Action::None;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return Action::None;
      const Vec2 p = mapping.fromNormalized(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        input.fingerDown(fingers_.press(e.tfinger.fingerId), p);
      } else if (e.type == SDL_FINGERMOTION) {
        // Only a press hands out an id, so motion from a finger without one is ignored. A lift
        // uses the id that release has just freed, which matches the one its press reported.
        if (const int id = fingers_.find(e.tfinger.fingerId); id >= 0) input.fingerMove(id, p);
      } else if (const int id = fingers_.release(e.tfinger.fingerId); id >= 0) {
        input.fingerUp(id, p);
      }
      return Action::None;
    }
    case SDL_WINDOWEVENT:
      // A button released outside a window that lost focus never reports its
      // release; without this the shooter would keep firing after alt-tab.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseHeld_) {
        // Clearing the flag keeps a second focus loss from sending another release for the same
        // press.
        mouseHeld_ = false;
        input.mouseUp(mouse_);
      }
      return Action::None;
    default:
      return Action::None;
  }
}

}  // namespace platform::sdl
