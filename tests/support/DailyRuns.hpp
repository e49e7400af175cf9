#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace testing_support {

// An honest daily run: what the headless bot plays and records with the
// game's own binary.
struct DailyRun {
  std::string bytes;  // the replay file
  long long score = 0;
};

// Plays today's daily run (or `date`'s) with the bot at frame time dt and
// records it. Different frame times play different courses. program is the
// game's binary; dir a folder for the file.
inline DailyRun playDaily(const std::string& program, const std::filesystem::path& dir,
                          const std::string& dt = "0.0166667", const std::string& date = {},
                          const std::string& extra = {}) {
  const auto file = dir / ("daily-" + dt + (date.empty() ? "" : "-" + date) + ".sfr");
  const std::string command = program + " --headless --daily " + date +
                              " --autoplay --ads none --frames 40000 --dt " + dt + " " + extra +
                              " --record " + file.string() + " 2>/dev/null";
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
  DailyRun run;
  run.score = std::stoll(out.substr(score + 7));
  std::ifstream in(file, std::ios::binary);
  run.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

}  // namespace testing_support
