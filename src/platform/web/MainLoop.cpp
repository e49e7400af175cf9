#include "platform/web/MainLoop.hpp"

#include <emscripten.h>

#include <memory>

namespace platform::web {
namespace {

void runStep(void* step) {
  auto* owned = static_cast<MainLoop::Step*>(step);
  if ((*owned)()) return;
  emscripten_cancel_main_loop();
  delete owned;
}

void runLater(void* task) {
  std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(task));
  (*owned)();
}

}  // namespace

void MainLoop::later(std::function<void()> task) {
  emscripten_async_call(&runLater, new std::function<void()>(std::move(task)), 0);
}

void MainLoop::start(Step step) {
  // 0 frames a second: paced by requestAnimationFrame. false: return to the
  // caller now instead of unwinding its stack.
  emscripten_set_main_loop_arg(&runStep, new Step(std::move(step)), 0, false);
}

}  // namespace platform::web
