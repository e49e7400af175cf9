#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// The debug log: plain lines, error lines, and the game design's own
// diagnostic lines (debug: "game over", "Hit UI, Ignore Touch", "False"...).
// One process-wide output, stderr until the front end chooses: a file (kept
// to a size, with one older file beside it), nowhere, or held in memory until
// it knows which. Tests and the browser put a sink in front of it, which gets
// every line. Main thread only.
//
// Stderr and a plain file get every line word for word ("error: " before an
// error). A stamped file (the data folder's own log, read by people) starts
// each line with its UTC time and level, "2027-01-03T22:40:01.123Z error ...",
// and leaves the debug lines out unless asked for them.
class Log {
 public:
  enum class Level { Plain, Error, Debug };
  using Sink = std::function<void(Level, std::string_view)>;

  static void info(std::string_view line);
  static void error(std::string_view line);
  static void debug(std::string_view line);
  // One debug line of the pieces run together, joined in a buffer the log
  // keeps, so a line of a name and a word costs no allocation once warm.
  static void debug(std::initializer_list<std::string_view> pieces);

  // Replaces the sink, which takes every line instead of the output; an
  // empty sink gives the lines back to the output.
  static void setSink(Sink sink);

  // Appends to the file at path; once it holds rotateBytes or more (0:
  // never), it becomes path + ".1" (replacing an older one) and a fresh file
  // starts. Lines held so far go in first. False when it cannot be opened
  // (the output is then unchanged).
  static bool toFile(const std::string& path, std::size_t rotateBytes = 0);
  // The same, stamped; withDebug keeps the debug lines too.
  static bool toStampedFile(const std::string& path, std::size_t rotateBytes, bool withDebug);
  static void toStderr();
  static void toNowhere();
  // Keeps the lines (up to a few thousand) until one of the three above.
  static void hold();
};

}  // namespace platform
