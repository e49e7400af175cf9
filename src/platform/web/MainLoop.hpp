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
};

}  // namespace platform::web
