#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Time.hpp"
#include "profile/PlayerData.hpp"
#include "state/GameState.hpp"
#include "state/RulesVersion.hpp"

namespace game {

// The player's own look, which a daily run keeps from the player's profile:
// it changes nothing in play, so any valid value is allowed.
struct DailyCosmetics {
  std::optional<std::string> ballTheme = "greyBall";    // a ball skin key, or absent
  std::optional<std::string> squareTheme = "colorful";  // a shape theme key, or absent
  bool muted = false;

  // Every key is one the game knows (or absent).
  bool valid() const;
  bool operator==(const DailyCosmetics&) const = default;
};

// The daily challenge of one UTC calendar day, defined once for the game and
// the server: the same board, seed, loadout and window wherever it is asked.
//
// - Board id "daily-YYYY-MM-DD" (four-digit year 1970..9999, two-digit month
//   and day, a real date); nothing else parses.
// - Seed: the date as the decimal number YYYYMMDD, put through the splitmix64
//   finaliser:  z = YYYYMMDD + 0x9E3779B97F4A7C15;
//               z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
//               z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
//               seed = z ^ (z >> 31)   (64-bit unsigned arithmetic).
// - Start: the game-wide record at its initial values, every clock at zero,
//   and the standard loadout as the profile (kLoadout: the same for everyone,
//   whatever they own), with the player's own cosmetic choices.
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

  // The standard loadout's levels, in the shop's terms. Prices are those the
  // shop asks at these levels; money and best score start at zero.
  struct Loadout {
    std::int32_t fireRate;       // fire-speed level (1..18)
    std::int32_t power;          // fire-power level
    std::int32_t numberBalls;    // main shooter's balls
    std::int32_t leftFireBall;   // left side shooter's balls
    std::int32_t rightFireBall;  // right side shooter's balls
  };
  static constexpr Loadout kLoadout{
      .fireRate = 4, .power = 3, .numberBalls = 10, .leftFireBall = 1, .rightFireBall = 1};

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

  // The profile a daily run starts from: the loadout, with cosmetics.
  static PlayerData startProfile(const DailyCosmetics& cosmetics = {});
  // The game-wide record a daily run starts from: the initial values, with
  // the cosmetic fields (ball skin, theme, mute) from cosmetics, and the
  // revive free of any video (GameManager.freeRevive).
  static GameState startRecord(const DailyCosmetics& cosmetics = {});
  // The clocks a daily run starts from: all zero, time scale 1.
  static platform::Time::State startClocks() { return {}; }

  // Whether profile is the daily start profile up to its cosmetic members
  // (ball skin, theme, mute, which may be any valid value). Answers the
  // first member that differs, or nothing when it is the start.
  static std::optional<std::string> differsFromStart(const PlayerData& profile);
  // The same for the game-wide record's value fields.
  static std::optional<std::string> differsFromStart(const GameState& record);

  // The cosmetic choices held by a profile, and by a record.
  static DailyCosmetics cosmeticsOf(const PlayerData& profile);
  static DailyCosmetics cosmeticsOf(const GameState& record);

  bool operator==(const DailyChallenge&) const = default;

 private:
  DailyChallenge(int year, int month, int day) : year_(year), month_(month), day_(day) {}
  int year_;
  int month_;
  int day_;
};

}  // namespace game
