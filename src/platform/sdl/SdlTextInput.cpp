/*
 * Mirrors an open text field into SDL's text input mode and hands the typed events back to that
 * field. The sync step compares revisions first, so a field that has not changed costs no SDL
 * call, while handle decides event by event whether the field consumes it.
 */
#include "platform/sdl/SdlTextInput.hpp"

#include <SDL.h>

#include "platform/input/TextInput.hpp"

namespace platform::sdl {

void SdlTextInput::sync(SDL_Window*, const TextInput& text, Vec2 windowPoints, Vec2 outputPixels) {
  if (text.revision() == seen_) return;
  seen_ = text.revision();
  if (!text.isOpen()) {
    // SDL can have text input active without a start from here, so its own state is asked as well
    // as started_.
    if (started_ || SDL_IsTextInputActive()) SDL_StopTextInput();
    started_ = false;
    return;
  }
  // Pixels with the origin bottom left -> points with the origin top left.
  const float sx = outputPixels.x > 0 ? windowPoints.x / outputPixels.x : 1.0f;
  const float sy = outputPixels.y > 0 ? windowPoints.y / outputPixels.y : 1.0f;
  const TextInput::Area a = text.area();
  SDL_Rect r;
  r.x = static_cast<int>((a.center.x - a.size.x * 0.5f) * sx);
  // The top edge is flipped before scaling: output height 800, centre 100, height 40 and sy 0.5
  // give (800 - 120) * 0.5 = 340.
  r.y = static_cast<int>((outputPixels.y - (a.center.y + a.size.y * 0.5f)) * sy);
  r.w = static_cast<int>(a.size.x * sx);
  r.h = static_cast<int>(a.size.y * sy);
  SDL_SetTextInputRect(&r);
  if (!started_) SDL_StartTextInput();
  started_ = true;
}

bool SdlTextInput::handle(const SDL_Event& e, TextInput& text) {
  if (!text.isOpen()) return false;
  switch (e.type) {
    case SDL_TEXTINPUT:
      text.type(e.text.text);
      return true;
    case SDL_TEXTEDITING:
      return true;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
          text.erase();
          return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          // Auto-repeat from a held Enter is consumed without submitting again.
          if (!e.key.repeat) text.submit();
          return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
        case SDLK_F11:
          return false;  // back and full screen still work
        default:
          return true;
      }
    case SDL_KEYUP:
      return e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK;
    default:
      return false;
  }
}

}  // namespace platform::sdl
