#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The debug log: plain lines and error lines. One process-wide sink, stderr by
// default; the command line can point it at a file and tests capture it.
// Main thread only.
class Log {
 public:
  enum class Level { Plain, Error };
  using Sink = std::function<void(Level, std::string_view)>;

  static void info(std::string_view line);
  static void error(std::string_view line);

  // Replaces the sink; an empty sink restores stderr.
  static void setSink(Sink sink);
  // Writes to the file at path (appending). Returns false when it cannot be opened.
  static bool toFile(const std::string& path);
};

}  // namespace platform
