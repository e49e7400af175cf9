#include "platform/web/WebPage.hpp"

#include <emscripten.h>

namespace platform::web {

// The page's script keeps the flag (module.pre.js): SDL listens for the same
// event through emscripten's handler table, which keeps one handler a target.
bool WebPage::takeWasHidden() {
  return EM_ASM_INT({
           var was = Module.shapefallWasHidden;
           Module.shapefallWasHidden = false;
           return was ? 1 : 0;
         }) != 0;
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
