#pragma once

#include <functional>

namespace platform::web {

// The browser's frame loop: the page calls back once per display refresh
// (requestAnimationFrame) and the program must return to it every frame, so
// the loop is a step function rather than a while loop. Main thread only;
// one loop at a time.
class MainLoop {
 public:
  // Answers false to end the loop; it is not called again after that.
  using Step = std::function<bool()>;

  // Hands step to the browser and returns at once; the first step runs at
  // the next refresh. step is owned by the loop until it ends.
  static void start(Step step);
  // Runs task once, in a task of the browser's of its own (a zero timeout),
  // soon: the work before and after it are separate tasks, so the page
  // answers input and paints between them.
  static void later(std::function<void()> task);
};

}  // namespace platform::web
