#pragma once

#include <memory>
#include <string>

#include "platform/core/Vec2.hpp"
#include "platform/sdl/PixelImage.hpp"
#include "platform/sdl/SdlPtr.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/WindowPlacement.hpp"

namespace platform {
class Engine;
class Input;
class AudioOutput;
}  // namespace platform

namespace platform::sdl {

class SdlContext;
class SdlEventTranslator;
class SdlGamepads;
class SdlTextInput;
class SdlFrameClock;

// The application's window: SDL video, a resizable high-DPI window with its
// renderer, the scene renderer, input translation and the frame clock.
// Main thread only. Everything it made is released before SDL quits.
class SdlWindow {
 public:
  struct Config {
    std::string title;          // the application names its window
    int width = 0, height = 0;  // window points; the application sizes its window
    bool vsync = true;
    // Fit the window, title bar included, into the display's usable area
    // (scaled down when it is too big). Off: exactly width x height.
    bool fitDisplay = false;
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  };
  enum class Failure { None, NoDisplay, Error };

  // nullptr and failure/error (one line) when it cannot be opened.
  static std::unique_ptr<SdlWindow> open(const Config& config, Failure& failure,
                                         std::string& error);
  // open() in two steps, for a caller that gives the browser its turn
  // between them: the window and SDL's renderer, then the scene renderer
  // (the font and our GL path). Nothing draws before loadScene() succeeded.
  static std::unique_ptr<SdlWindow> openWithoutScene(const Config& config, Failure& failure,
                                                     std::string& error);
  // false and error (one line) when the font cannot be loaded.
  bool loadScene(std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Feeds pending events into input and handles F11 (full screen). Answers
  // false once the window was asked to close.
  bool pollEvents(Input& input);
  // Drawable size in pixels: the engine's screen size. Larger than the
  // window's size in points on a high-DPI screen.
  Vec2 outputSize() const;
  // Real seconds since the previous call.
  double frameSeconds();
  // Whether present() waits for the display's refresh.
  bool vsynced() const { return vsynced_; }
  // SDL's name of the renderer in use ("opengl", "software", ...), with
  // " (our GL path)" when GlesRenderer draws on its context.
  std::string rendererName() const;

  void draw(const Engine& engine);
  // The drawn frame, before present().
  PixelImage readPixels() const;
  void present();
  void toggleFullscreen();
  // Sleeps out the rest of a frame of this many seconds, counted from the
  // last frameSeconds(). For a renderer without vsync, which would otherwise
  // spin a core at hundreds of frames a second.
  void waitForFrameEnd(double frameSeconds) const;
  SdlRenderer::Stats stats() const { return scene_->stats(); }

  // The mixer, or nullptr (logged) without an audio device. Destroy it before
  // the window: the window's end shuts SDL down.
  static std::unique_ptr<AudioOutput> openAudio();

 private:
  // A title bar's height in points, kept free until the real frame is known.
  static constexpr int kTitleBarGuess = 32;

  SdlWindow();
  // The window's place inside the first display's usable area.
  static WindowPlacement::Rect fitted(int width, int height);
  // Declared in the order of creation; destroyed in reverse.
  std::unique_ptr<SdlContext> context_;
  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  std::unique_ptr<SdlRenderer> scene_;
  std::unique_ptr<SdlEventTranslator> events_;
  std::unique_ptr<SdlGamepads> pads_;
  std::unique_ptr<SdlTextInput> text_;
  std::unique_ptr<SdlFrameClock> clock_;
  bool vsynced_ = false;
  bool fullscreen_ = false;  // toggleFullscreen's state
  std::string fontPath_;     // for loadScene()
  struct {
    int x = 0, y = 0, width = 0, height = 0;  // window points
  } windowed_;                                // the window before full screen
};

}  // namespace platform::sdl
