/*
 * Sends each log line to the sink if one is set, otherwise to the current output, all kept in one
 * process-wide LogState. The public info, error and debug calls meet in write, and put then
 * prints, stores or drops the line according to that output. Choosing a new output goes through
 * choose, which replays the lines stored while it was Held. A file's size is tracked as it grows,
 * and rotate moves it aside at the limit.
 */
#include "platform/core/Log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

enum class Output { Stderr, File, Nowhere, Held };

struct LogState {
  Log::Sink sink;
  Output output = Output::Stderr;
  std::unique_ptr<FILE, int (*)(FILE*)> file{nullptr, &fclose};
  std::string path;
  std::size_t rotateBytes = 0;
  std::size_t written = 0;  // bytes in the current file
  bool stamped = false;     // the file's lines carry time and level
  bool withDebug = true;    // a stamped file keeps debug lines
  std::vector<std::pair<Log::Level, std::string>> held;
  std::string joined;  // Log::debug's pieces, reused from line to line
};

LogState& state() {
  static LogState s;
  return s;
}

// A held start-up cannot grow without bound if nothing ever chooses.
constexpr std::size_t kMaxHeldLines = 4000;

void rotate(LogState& s) {
  // The file is closed before its rename, and the older copy removed first, because standard C
  // does not promise that rename replaces an existing file.
  s.file.reset();
  const std::string older = s.path + ".1";
  std::remove(older.c_str());
  std::rename(s.path.c_str(), older.c_str());
  s.file.reset(std::fopen(s.path.c_str(), "a"));
  s.written = 0;
  if (!s.file) s.output = Output::Nowhere;  // the folder went away: stay quiet
}

// "2027-01-03T22:40:01.123Z", now, UTC.
std::string utcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

const char* levelName(Log::Level level) {
  switch (level) {
    case Log::Level::Error:
      return "error";
    case Log::Level::Debug:
      return "debug";
    case Log::Level::Plain:
      break;
  }
  // The trailing blank makes this as wide as the other two names, so the text after it lines up.
  return "info ";
}

void put(LogState& s, Log::Level level, std::string_view line) {
  std::string stamp;
  if (s.output == Output::File && s.stamped) {
    if (level == Log::Level::Debug && !s.withDebug) return;
    stamp = utcNow() + " " + levelName(level) + " ";
  }
  // A stamp already names the level, so it takes the place of the "error: " prefix. The pointer
  // may reach into stamp, which must stay unchanged until the line is written.
  const char* prefix = !stamp.empty() ? stamp.c_str() : level == Log::Level::Error ? "error: " : "";
  switch (s.output) {
    case Output::Nowhere:
      return;
    case Output::Held:
      // Once full, the earliest lines are kept and later ones dropped.
      if (s.held.size() < kMaxHeldLines) s.held.emplace_back(level, std::string(line));
      return;
    case Output::Stderr:
      std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
      return;
    case Output::File: {
      const int n = std::fprintf(s.file.get(), "%s%.*s\n", prefix, static_cast<int>(line.size()),
                                 line.data());
      std::fflush(s.file.get());
      // n counts the prefix and the newline too: an unstamped error "disk" adds 12. A failed write
      // gives a negative n, which the cast would turn into a huge size.
      if (n > 0) s.written += static_cast<std::size_t>(n);
      if (s.rotateBytes && s.written >= s.rotateBytes) rotate(s);
      return;
    }
  }
}

void write(Log::Level level, std::string_view line) {
  LogState& s = state();
  if (s.sink) {
    s.sink(level, line);
    return;
  }
  put(s, level, line);
}

// Switches the output and hands it what was held.
void choose(LogState& s, Output output) {
  std::vector<std::pair<Log::Level, std::string>> held;
  held.swap(s.held);
  // Set before the replay, because put reads it: with Held still in place the lines would go
  // straight back into the list.
  s.output = output;
  if (output != Output::File) {
    s.file.reset();
    s.path.clear();
  }
  for (const auto& [level, line] : held) put(s, level, line);
}

}  // namespace

void Log::info(std::string_view line) { write(Level::Plain, line); }
void Log::error(std::string_view line) { write(Level::Error, line); }
void Log::debug(std::string_view line) { write(Level::Debug, line); }

void Log::debug(std::initializer_list<std::string_view> pieces) {
  // Taken out while written: a sink that logs again finds a fresh buffer.
  std::string joined = std::move(state().joined);
  joined.clear();
  for (std::string_view p : pieces) joined += p;
  write(Level::Debug, joined);
  state().joined = std::move(joined);
}

void Log::setSink(Sink sink) { state().sink = std::move(sink); }

bool Log::toStampedFile(const std::string& path, std::size_t rotateBytes, bool withDebug) {
  if (!toFile(path, rotateBytes)) return false;
  LogState& s = state();
  s.stamped = true;
  s.withDebug = withDebug;
  return true;
}

bool Log::toFile(const std::string& path, std::size_t rotateBytes) {
  FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  LogState& s = state();
  s.stamped = false;
  s.withDebug = true;
  s.file.reset(f);
  s.path = path;
  s.rotateBytes = rotateBytes;
  // A stream opened for append need not report the end as its first position, so seek there: a
  // file of 900 bytes with a limit of 1000 rotates after 100 more.
  std::fseek(f, 0, SEEK_END);
  const long at = std::ftell(f);
  s.written = at > 0 ? static_cast<std::size_t>(at) : 0;
  choose(s, Output::File);
  // Catches a file already full when opened, with no held lines to trigger the rotation. The
  // output is checked because a failed rotation during the replay leaves no file open.
  if (s.rotateBytes && s.written >= s.rotateBytes && s.output == Output::File) rotate(s);
  return true;
}

void Log::toStderr() { choose(state(), Output::Stderr); }
void Log::toNowhere() { choose(state(), Output::Nowhere); }
void Log::hold() { state().output = Output::Held; }

}  // namespace platform
