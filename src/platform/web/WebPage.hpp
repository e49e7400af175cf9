#pragma once

namespace platform::web {

// The page that hosts the game, as the frame loop sees it (the page's own
// script, module.pre.js, does the rest: the command line from the query
// string, the save folder on IndexedDB, audio resumed on a touch). Main
// thread only.
class WebPage {
 public:
  // True once after the page was hidden since the last call: the browser
  // stops the frames while hidden, so the first frame back asks this.
  static bool takeWasHidden();

  // Copies the save folder from memory to IndexedDB now. Cheap to ask for
  // often: requests made while a copy runs are folded into one more copy.
  static void writeBack();
  // Tells the page that the first frame is on screen (a mark for load time).
  static void firstFrameDrawn();
  // Tells the page that the program ended with this exit code.
  static void exited(int code);
};

}  // namespace platform::web
