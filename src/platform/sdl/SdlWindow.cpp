#include "platform/sdl/SdlWindow.hpp"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "platform/input/Input.hpp"
#include "platform/sdl/SdlAudioOutput.hpp"
#include "platform/sdl/SdlContext.hpp"
#include "platform/sdl/SdlEventTranslator.hpp"
#include "platform/sdl/SdlFrameClock.hpp"
#include "platform/sdl/SdlGamepads.hpp"
#include "platform/sdl/SdlTextInput.hpp"

namespace platform::sdl {

SdlWindow::SdlWindow() = default;
SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::open(const Config& config, Failure& failure,
                                           std::string& error) {
  auto w = openWithoutScene(config, failure, error);
  if (!w) return nullptr;
  if (!w->loadScene(error)) {
    failure = Failure::Error;
    return nullptr;
  }
  return w;
}

bool SdlWindow::loadScene(std::string& error) {
  scene_ = SdlRenderer::create(renderer_.get(), fontPath_, error);
  return scene_ != nullptr;
}

std::unique_ptr<SdlWindow> SdlWindow::openWithoutScene(const Config& config, Failure& failure,
                                                       std::string& error) {
  failure = Failure::None;
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  SdlContext::Failure why = SdlContext::Failure::None;
  w->context_ = SdlContext::open(why, error);
  if (!w->context_) {
    failure = Failure::NoDisplay;
    return nullptr;
  }
  // Both hints must be set before the renderer exists.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Touches arrive as fingers; the mouse must not pose as one.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#if SHAPEFALL_GLES_PATH
  // Our GL path draws on the context of SDL's GLES2 renderer (GlesRenderer);
  // where it cannot be made SDL picks another and its own path draws.
  const char* draw = SDL_getenv("SHAPEFALL_DRAW");
  if (!draw || std::string_view(draw) != "sdl") SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
#endif

  WindowPlacement::Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                              config.height};
  if (config.fitDisplay) place = fitted(config.width, config.height);
  w->window_.reset(SDL_CreateWindow(config.title.c_str(), place.x, place.y, place.w, place.h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!w->window_) {
    failure = Failure::Error;
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_.get(), 180, 320);
  const Uint32 vsync = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
  if (!w->renderer_)
    w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!w->renderer_) {
    failure = Failure::Error;
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(w->renderer_.get(), &info) == 0)
    w->vsynced_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  w->fontPath_ = config.fontPath;
  w->events_ = std::make_unique<SdlEventTranslator>();
  w->pads_ = std::make_unique<SdlGamepads>();
  w->text_ = std::make_unique<SdlTextInput>();
  w->clock_ = std::make_unique<SdlFrameClock>();
  return w;
}

WindowPlacement::Rect SdlWindow::fitted(int width, int height) {
  WindowPlacement::Rect r{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
  // The display a centred window opens on.
  SDL_Rect usable{};
  // Usable bounds leave out areas such as a taskbar or dock; if SDL cannot tell them, the wanted
  // size is kept and centred.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return r;
  // The window's frame is only known once a window manager has framed it:
  // a usual title bar is kept free.
  return WindowPlacement::fit(width, height, {usable.x, usable.y, usable.w, usable.h},
                              {kTitleBarGuess, 0, 0, 0});
}

std::string SdlWindow::rendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_.get(), &info) != 0) return "unknown";
  return std::string(info.name) + (scene_ && scene_->drawsWithGles() ? " (our GL path)" : "");
}

Vec2 SdlWindow::outputSize() const {
  int w = 0, h = 0;
  // On a high-DPI display this can be larger than the window size in points, which is why both
  // sizes go into the pointer mapping. A failed query leaves 0 x 0.
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlWindow::pollEvents(Input& input) {
  bool open = true;
  {
    // Runs before the queue is read, so a field opened since the last call is active for this
    // batch. A field opened or closed by an event below is followed at the next call.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    text_->sync(window_.get(), input.text(), {static_cast<float>(ww), static_cast<float>(wh)},
                outputSize());
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Measured again for each event, since a resize or a full screen toggle within the batch
    // changes the mapping for the events after it.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    const PointerMapping mapping({static_cast<float>(ww), static_cast<float>(wh)}, outputSize());
    // A field being typed in keeps the keyboard to itself.
    if (text_->handle(e, input.text())) continue;
    pads_->handle(e, input);
    switch (events_->handle(e, input, mapping)) {
      case SdlEventTranslator::Action::Quit:
        // The loop goes on after a quit, so the queue is still drained before false is returned.
        open = false;
        break;
      case SdlEventTranslator::Action::ToggleFullscreen:
        toggleFullscreen();
        break;
      case SdlEventTranslator::Action::None:
        break;
    }
  }
  return open;
}

void SdlWindow::toggleFullscreen() {
  // Our own flag, not the window's: without a window manager SDL does not
  // report full screen back, and a second F11 would ask for it again. Leaving
  // puts back the window's own place and size, which nothing else restores
  // there (the window stayed display-sized and blank).
  SDL_Window* w = window_.get();
  if (!fullscreen_) {
    SDL_GetWindowPosition(w, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(w, &windowed_.width, &windowed_.height);
    if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullscreen_ = true;
    return;
  }
  SDL_SetWindowFullscreen(w, 0);
  SDL_SetWindowSize(w, windowed_.width, windowed_.height);
  SDL_SetWindowPosition(w, windowed_.x, windowed_.y);
  fullscreen_ = false;
}

double SdlWindow::frameSeconds() { return clock_->tick(); }

void SdlWindow::waitForFrameEnd(double frameSeconds) const {
  // With frameSeconds 0.0167 and peek at 0.010, 6.7 ms are left and the cast cuts the delay to 6
  // ms. A remainder of 1 ms or less is not slept at all.
  const double left = frameSeconds - clock_->peek();
  if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

void SdlWindow::draw(const Engine& engine) { scene_->draw(engine); }

// Call after draw and before present, because the back buffer's contents are not defined once
// presented. An empty image stands for failure.
PixelImage SdlWindow::readPixels() const {
  PixelImage image;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w <= 0 || h <= 0) return image;
  image.width = w;
  image.height = h;
  // The cast makes the whole product a size_t, so it is not computed in int. Rows are packed at w
  // * 4 bytes with no padding, matching the pitch passed below.
  image.bytes.resize(static_cast<std::size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.bytes.data(),
                           w * 4) != 0)
    return {};
  return image;
}

void SdlWindow::present() { SDL_RenderPresent(renderer_.get()); }

std::unique_ptr<AudioOutput> SdlWindow::openAudio() { return SdlAudioOutput::open(); }

}  // namespace platform::sdl
