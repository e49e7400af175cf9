/*
 * Sorts log lines by level, Error into errors and the rest into lines; contains() looks for a
 * whole-line match in lines only.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Log.hpp"

namespace testing_support {

// Captures the debug log for the life of the object.
class LogCapture {
 public:
  LogCapture() {
    platform::Log::setSink([this](platform::Log::Level level, std::string_view line) {
      (level == platform::Log::Level::Error ? errors : lines).emplace_back(line);
    });
  }
  // The sink holds this object's address, so it must be replaced before the lists go.
  ~LogCapture() { platform::Log::setSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool contains(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }

  std::vector<std::string> lines;
  std::vector<std::string> errors;
};

}  // namespace testing_support
