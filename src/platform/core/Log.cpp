#include "platform/core/Log.hpp"

#include <cstdio>
#include <memory>

namespace platform {
namespace {

struct LogState {
  Log::Sink sink;
  std::unique_ptr<FILE, int (*)(FILE*)> file{nullptr, &fclose};
};

LogState& state() {
  static LogState s;
  return s;
}

void write(Log::Level level, std::string_view line) {
  LogState& s = state();
  if (s.sink) {
    s.sink(level, line);
    return;
  }
  FILE* out = s.file ? s.file.get() : stderr;
  const char* prefix = level == Log::Level::Error ? "error: " : "";
  std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  std::fflush(out);
}

}  // namespace

void Log::info(std::string_view line) { write(Level::Plain, line); }
void Log::error(std::string_view line) { write(Level::Error, line); }

void Log::setSink(Sink sink) { state().sink = std::move(sink); }

bool Log::toFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  state().file.reset(f);
  return true;
}

}  // namespace platform
