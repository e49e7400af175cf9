#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/RulesVersion.hpp"

namespace game {

// The daily challenge of one UTC calendar day, defined once for the game and
// the server: the same board, seed, window and limits wherever it is asked.
// Nothing here knows the profile: the server links it alone. What a daily
// run starts from (the standard loadout, the player's own look) is the
// game's, in DailyStart.
//
// - Board id "daily-YYYY-MM-DD" (four-digit year 1970..9999, two-digit month
//   and day, a real date); nothing else parses.
// - Seed: the date as the decimal number YYYYMMDD, put through the splitmix64
//   finaliser:  z = YYYYMMDD + 0x9E3779B97F4A7C15;
//               z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
//               z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
//               seed = z ^ (z >> 31)   (64-bit unsigned arithmetic).
// - Window: the board takes runs from its day's 00:00:00 UTC until one hour
//   after the day ends, as Unix seconds [opens(), closes()).
// - Rules: kRulesVersion, the rules of this build.
class DailyChallenge {
 public:
  static constexpr std::string_view kBoardPrefix = "daily-";
  static constexpr std::int64_t kSecondsPerDay = 86'400;
  static constexpr std::int64_t kGraceSeconds = 3'600;  // after the day, runs still taken
  static constexpr int kFirstYear = 1970;
  static constexpr int kLastYear = 9999;

  // The largest replay a board takes, in bytes: the server refuses a bigger
  // body, and the game's outbox neither stores nor fetches one.
  static constexpr std::size_t kMaxReplayBytes = 4u << 20;
  // The longest run a board takes, in seconds of play (the sum of the
  // replay's frame times, as its header tells them): what bounds the
  // verifier's work on the costliest replay a board accepts.
  static constexpr double kLongestRunSeconds = 3'600.0;
  // And in frames: half an hour at 240 frames a second. With the seconds'
  // bound this keeps the costliest accepted replay to a few CPU seconds of
  // verification (about 2 s for 432 000 frames of 1 ms on this kind of
  // machine), where the reader alone would take 24 hours of frames.
  static constexpr std::uint64_t kLongestRunFrames = 30ull * 60 * 240;
  // The replay bytes one player may keep stored on one board.
  static constexpr std::size_t kMaxStoredBytesPerPlayer = 4 * kMaxReplayBytes;

  // Nothing when the date does not exist or is outside kFirstYear..kLastYear.
  static std::optional<DailyChallenge> fromDate(int year, int month, int day);
  // "YYYY-MM-DD", exactly.
  static std::optional<DailyChallenge> fromDateText(std::string_view text);
  // "daily-YYYY-MM-DD", exactly.
  static std::optional<DailyChallenge> fromBoard(std::string_view board);
  // The UTC day that holds the Unix time (seconds; clamped to kFirstYear..kLastYear).
  static DailyChallenge atUnixTime(std::int64_t unixSeconds);
  // Today, by the system clock, in UTC.
  static DailyChallenge today();

  int year() const { return year_; }
  int month() const { return month_; }
  int day() const { return day_; }
  std::string date() const;   // "YYYY-MM-DD"
  std::string board() const;  // "daily-YYYY-MM-DD"
  std::uint64_t seed() const;
  static constexpr std::uint32_t rules() { return kRulesVersion; }

  std::int64_t opens() const;   // Unix seconds: the day's 00:00:00 UTC
  std::int64_t closes() const;  // Unix seconds, exclusive: kGraceSeconds after the day
  bool takesRunsAt(std::int64_t unixSeconds) const {
    return unixSeconds >= opens() && unixSeconds < closes();
  }

  bool operator==(const DailyChallenge&) const = default;

 private:
  DailyChallenge(int year, int month, int day) : year_(year), month_(month), day_(day) {}
  int year_;
  int month_;
  int day_;
};

}  // namespace game
