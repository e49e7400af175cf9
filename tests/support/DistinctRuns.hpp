#pragma once

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "daily/InputSignature.hpp"
#include "server/InputCopies.hpp"
#include "support/DailyRuns.hpp"

namespace testing_support {

// The input signature (hex) the board's verifier makes of a recorded run of
// testDay()'s board; `name` names the file it is written to in dir.
inline std::string inputsOf(const std::filesystem::path& dir, const std::string& name,
                            const RecordedRun& run) {
  const auto file = dir / ("signed-" + name + ".sfr");
  std::ofstream(file, std::ios::binary) << run.bytes;
  const std::string command = std::string(SHAPEFALL_VERIFY_BINARY) + " --board " +
                              testDay().board() + " --claimed " + std::to_string(run.score) + " " +
                              file.string() + " 2>/dev/null";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("popen");
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  ::pclose(p);
  const auto verdict = nlohmann::json::parse(out, nullptr, false);
  if (verdict.is_discarded() || verdict.value("verdict", "") != "verified")
    throw std::runtime_error("the verifier does not verify run " + name + ": " + out);
  return verdict.value("inputs", "");
}

// Whether the board would judge either run a copy of the other, in whichever
// order they are acknowledged.
inline bool judgedCopies(const std::string& aHex, const std::string& bHex) {
  const auto a = game::InputSignature::fromHex(aHex), b = game::InputSignature::fromHex(bHex);
  if (!a || !b) return false;
  return game::InputSignature::shareOf(*a, *b).value_or(0.0) >= server::InputCopies::kThreshold ||
         game::InputSignature::shareOf(*b, *a).value_or(0.0) >= server::InputCopies::kThreshold;
}

// count honest daily runs of players of their own (the bot with a seed of
// its own each, from firstSeed on, at its own frame time: runs of the one
// fixed bot are the same inputs, copies of each other), recorded four at a
// time. The bot's seeds vary its style, not its plan (it chases the lowest
// shape), so on some boards a short run plays the opening of a longer one
// closely enough to be judged its copy; such a run is played again by the
// next player instead, and every run kept is a distinct run by the board's
// own rule, from each other and from the signatures already in `apart`
// (which gains the kept runs' signatures).
inline std::vector<RecordedRun> distinctRuns(const std::filesystem::path& dir, int count,
                                             std::vector<std::string>& apart, int firstSeed = 1) {
  std::vector<RecordedRun> kept;
  int first = firstSeed - 1;
  while (static_cast<int>(kept.size()) < count) {
    const int batch = count - static_cast<int>(kept.size()) + 2;
    if (first - (firstSeed - 1) + batch > 2 * count + 16)
      throw std::runtime_error("too few distinct runs among " + std::to_string(first));
    std::vector<RecordedRun> runs(static_cast<std::size_t>(batch));
    std::vector<std::string> inputs(runs.size());
    std::atomic<int> next = 0;
    std::vector<std::future<void>> players;
    for (int t = 0; t < 4; ++t)
      players.push_back(std::async(std::launch::async, [&] {
        for (int k; (k = next++) < batch;) {
          const int i = first + k;
          char dt[16];
          std::snprintf(dt, sizeof dt, "%.4f", 0.0167 + 0.0001 * i);
          auto& run = runs[static_cast<std::size_t>(k)];
          run = recordRun(SHAPEFALL_BINARY, dir, "--daily --bot-seed " + std::to_string(i + 1), dt);
          inputs[static_cast<std::size_t>(k)] = inputsOf(dir, std::to_string(i), run);
        }
      }));
    for (auto& p : players) p.get();
    for (std::size_t k = 0; k < runs.size() && static_cast<int>(kept.size()) < count; ++k) {
      if (std::any_of(apart.begin(), apart.end(),
                      [&](const std::string& other) { return judgedCopies(inputs[k], other); }))
        continue;
      kept.push_back(std::move(runs[k]));
      apart.push_back(inputs[k]);
    }
    first += batch;
  }
  return kept;
}

inline std::vector<RecordedRun> distinctRuns(const std::filesystem::path& dir, int count) {
  std::vector<std::string> apart;
  return distinctRuns(dir, count, apart);
}

}  // namespace testing_support
