#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace game {

// The player's best daily score of each of the last 30 days, in
// "daily-best.txt" in the player's own data folder ("2026-12-25=1234" lines),
// apart from the save file, so daily runs leave the profile alone.
class DailyBests {
 public:
  static constexpr std::string_view kFileName = "daily-best.txt";
  static constexpr int kDays = 30;

  // date: "YYYY-MM-DD" (UTC).
  static std::map<std::string, std::int64_t> load(const std::filesystem::path& folder);
  // Keeps the higher of score and the day's best, drops days more than
  // kDays - 1 before today, and writes the file (durable). Answers the day's best.
  static std::int64_t record(const std::filesystem::path& folder, const std::string& today,
                             const std::string& date, std::int64_t score);
};

}  // namespace game
