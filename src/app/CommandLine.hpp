#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "replay/TapScript.hpp"

namespace app {

// What the command line asks for. See usage().
struct CommandLine {
  enum class Mode { Window, Headless, Screenshot };
  Mode mode = Mode::Window;
  long frames = -1;         // -1: until the window closes
  float dt = 1.0f / 60.0f;  // seconds; the first of dtCycle when --dt gives a list
  // --dt S,S,...: headless frame times taken in turn, over and over (uneven
  // frames, as a browser's); empty for the one dt.
  std::vector<float> dtCycle;
  int scene = 0;
  std::optional<unsigned long long> seed;
  std::string dataDir;
  bool printState = false;
  std::string logFile;
  // --log-level debug: the data folder's log keeps the game's diagnostic
  // lines too (--log FILE|- always has every line).
  bool logDebug = false;
  bool autoplay = false;
  // --bot-seed N: the bot's own seed for its aim noise and choices (none:
  // the bot's one fixed policy); needs --autoplay. The game's seed is apart.
  std::optional<unsigned long long> botSeed;
  std::vector<replay::ScriptedTap> taps;
  std::string screenshot;
  std::string ads = "demo";
  bool stats = false;
  // The window's font; empty for the DejaVu Sans Bold of fonts-dejavu-core.
  std::string font;
  // Where to write the replay of the run (the last one, in a window).
  std::string record;
  // A replay to play instead of live input; it brings its own seed, profile
  // and frame times.
  std::string replay;
  // --daily [YYYY-MM-DD]: that UTC day's challenge instead of the menu; an
  // empty text for today. Checked to be a real date.
  std::optional<std::string> daily;
  // --server URL: where daily runs are sent (checked: scheme, host and port
  // only); else "server=" in the settings file; else no board.
  std::string server;
  // --link CODE: a link code to redeem at start (merging this device's
  // progress into that player); checked to be one.
  std::string link;
  // Whole game frames per drawn frame (fast-forward), 1..3.
  int speed = 1;
  // --help or -h: print usage() and exit 0; nothing else is read.
  bool help = false;

  // The frame time of headless frame `frame` (0 first), in seconds.
  float frameTime(long frame) const {
    return dtCycle.empty() ? dt : dtCycle[static_cast<std::size_t>(frame) % dtCycle.size()];
  }

  // The most frames --frames takes: what one replay may hold.
  static constexpr long kMaxFrames = 24L * 3600 * 240;

  // Parses argv; on a bad flag or value answers nullopt and sets error to one line.
  static std::optional<CommandLine> parse(int argc, const char* const* argv, std::string& error);
  // The files and folders the flags name, checked before anything runs: a
  // --font or --replay that is a readable file, a folder that exists for
  // --screenshot, --record and --log FILE. Answers the first fault in one
  // line (naming the flag and the path), or nullopt.
  std::optional<std::string> pathProblem() const;
  // The synopsis, then every flag and the exit codes, a line each.
  static const char* usage();
};

}  // namespace app
