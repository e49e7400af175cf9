#include "platform/web/WebPage.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace platform::web {
namespace {

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* page) {
  if (event->hidden) *static_cast<bool*>(page) = true;
  return EM_FALSE;
}

}  // namespace

WebPage::WebPage() {
  emscripten_set_visibilitychange_callback(&wasHidden_, EM_FALSE, &onVisibility);
}

WebPage::~WebPage() { emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr); }

bool WebPage::takeWasHidden() {
  const bool was = wasHidden_;
  wasHidden_ = false;
  return was;
}

void WebPage::writeBack() {
  EM_ASM({
    if (Module.shapefallWriteBack) Module.shapefallWriteBack();
  });
}

void WebPage::firstFrameDrawn() {
  EM_ASM({
    if (Module.shapefallFirstFrame) Module.shapefallFirstFrame();
  });
}

void WebPage::exited(int code) {
  EM_ASM(
      {
        if (Module.shapefallExited) Module.shapefallExited($0);
      },
      code);
}

}  // namespace platform::web
