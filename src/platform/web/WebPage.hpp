#pragma once

#include <string>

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
  // Game frames and drawn frames so far, for the page's tests and figures
  // (fast-forward runs several game frames a drawn one).
  static void countFrames(long gameFrames, long drawnFrames);

  // Why the page's ?replay= was not fetched (refused, not found), once;
  // empty when it was, or none was asked for.
  static std::string takeReplayProblem();
  // The page's ?replay= as it was asked for; empty when none was.
  static std::string replayAsked();
  // Why the browser keeps nothing of what the game writes (no IndexedDB, a
  // store that cannot be opened, a full one); empty while it keeps it. Cheap
  // enough for every save.
  static std::string storageProblem();
  // Whether the device points with fingers first (a phone, a tablet).
  static bool touchFirst();
  // Sends the debug log to the console's debug level: the player's console
  // stays quiet, and a developer can still show it.
  static void logToConsole();
};

}  // namespace platform::web
