#include "platform/web/WebPage.hpp"

#include <emscripten.h>

#include "platform/core/Log.hpp"
#include "platform/storage/FileWriter.hpp"

// Called by the page's script (module.pre.js) before it copies the save
// folder to IndexedDB on its own (a hidden or closed page), never from inside
// the game's frame: the saves the writer holds back go into the folder first.
extern "C" EMSCRIPTEN_KEEPALIVE void shapefall_drain_saves() {
  platform::FileWriter::current().drain();
}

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

void WebPage::countFrames(long gameFrames, long drawnFrames) {
  EM_ASM(
      {
        var f = Module.shapefallFrames || (Module.shapefallFrames = {});
        f.game = $0;
        f.drawn = $1;
      },
      static_cast<double>(gameFrames), static_cast<double>(drawnFrames));
}

namespace {

// Module[name] as text (empty when unset); cleared after when take is set.
std::string moduleText(const char* name, bool take) {
  const int bytes = EM_ASM_INT(
      {
        var v = Module[UTF8ToString($0)];
        return v ? lengthBytesUTF8(String(v)) : 0;
      },
      name);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  if (bytes > 0)
    EM_ASM(
        {
          var key = UTF8ToString($0);
          stringToUTF8(String(Module[key]), $1, $2 + 1);
          if ($3) Module[key] = '';
        },
        name, text.data(), bytes, take ? 1 : 0);
  return text;
}

}  // namespace

std::string WebPage::takeReplayProblem() { return moduleText("shapefallReplayProblem", true); }

std::string WebPage::storageProblem() {
  // The common case, storage working, allocates nothing.
  if (EM_ASM_INT({ return Module.shapefallStorageProblem ? 1 : 0; }) == 0) return {};
  return moduleText("shapefallStorageProblem", false);
}

bool WebPage::touchFirst() {
  return EM_ASM_INT({
           return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
         }) != 0;
}

void WebPage::logToConsole() {
  Log::setSink([](Log::Level level, std::string_view line) {
    const std::string text = (level == Log::Level::Error ? "error: " : "") + std::string(line);
    EM_ASM({ console.debug(UTF8ToString($0)); }, text.c_str());
  });
}

}  // namespace platform::web
