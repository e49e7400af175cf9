#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "daily/DailyChallenge.hpp"

namespace testing_support {

// A run the headless bot played to its end and recorded with the game's own
// binary, as a player's game would send it.
struct RecordedRun {
  std::string bytes;  // the replay file
  long long score = 0;
};

// The day whose board a test's daily runs are recorded for and sent to,
// fixed the first time it is asked: a test that runs across midnight UTC
// keeps to that one board (which takes runs for an hour past its day),
// instead of sending runs of the old day to the new day's board.
inline const game::DailyChallenge& testDay() {
  static const game::DailyChallenge day = game::DailyChallenge::today();
  return day;
}

// Plays `args` (a mode: "--daily" for testDay()'s, "--daily 2026-12-24",
// "--scene 1 --seed 3") with the bot at frame time dt, and records it into dir. Different frame
// times play different courses.
inline RecordedRun recordRun(const std::string& program, const std::filesystem::path& dir,
                             std::string args, const std::string& dt = "0.0166667") {
  // A daily run without a date is testDay()'s.
  if (args == "--daily" || args.starts_with("--daily --")) args.insert(7, " " + testDay().date());
  std::string name = args + "-" + dt;
  for (char& c : name)
    if (c == ' ' || c == '/') c = '_';
  const auto file = dir / (name + ".sfr");
  const std::string command = program + " --headless " + args +
                              " --autoplay --ads none --frames 40000 --dt " + dt + " --data-dir " +
                              (dir / (name + "-data")).string() + " --record " + file.string() +
                              " 2>/dev/null";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("popen");
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  ::pclose(p);
  const auto summary = out.find("summary:");
  const auto score = out.find(" score=", summary);
  if (summary == std::string::npos || score == std::string::npos ||
      out.find("ended=yes", summary) == std::string::npos)
    throw std::runtime_error("no finished run from: " + command + "\n" + out);
  RecordedRun run;
  run.score = std::stoll(out.substr(score + 7));
  std::ifstream in(file, std::ios::binary);
  run.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

}  // namespace testing_support
