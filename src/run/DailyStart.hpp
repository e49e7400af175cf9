#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Time.hpp"
#include "profile/PlayerData.hpp"
#include "state/GameState.hpp"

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

// What every daily run starts from, whatever the day (DailyChallenge) and
// whoever plays it: the game-wide record at its initial values, every clock
// at zero, and the standard loadout as the profile (kLoadout: the same for
// everyone, whatever they own), with the player's own cosmetic choices. The
// recording front end and the verifier both build the start here.
class DailyStart {
 public:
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
};

}  // namespace game
