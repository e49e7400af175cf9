#pragma once

namespace platform::sdl {

// Where a window of a wanted size goes so that all of it, its title bar
// included, is on the display: inside the display's usable area (without
// panels and docks), scaled down keeping its aspect when it is too big
// (the picture letterboxes inside as at any other size), never scaled up,
// and centred. All in screen points.
class WindowPlacement {
 public:
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;  // the frame around the client area
  };
  // The client area's rectangle (what SDL positions and sizes).
  static Rect fit(int width, int height, Rect usable, Borders borders);
};

}  // namespace platform::sdl
