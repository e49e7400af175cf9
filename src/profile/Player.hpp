#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/storage/Durability.hpp"

namespace game {

// The player's profile on a page (start menu, game, upgrade page, theme page).
// It loads the profile in its creation step and pushes the loaded values
// into the game-wide record; the page's other components change its fields
// and then save. Lives as long as its scene; a new scene makes a fresh one
// that loads again: from the file, which carries the profile across scenes,
// or from memory while the file cannot (see SaveSystem).
//
// The fields are public so a scene may give starting values; the values
// below are the component's own defaults and agree with the game-wide
// record's initial values.
class Player : public platform::ComponentBase<Player> {
 public:
  std::int32_t fireRate = 1;  // fire-speed level
  std::int32_t power = 1;     // fire-power level
  std::int32_t numberBalls = 6;
  std::int32_t powerCost = 25;
  std::int32_t fireRateCost = 20;
  std::int32_t numberBallsCost = 10;
  std::int32_t leftFireBall = 0;  // left side-shooter level
  std::int32_t rightFireBall = 0;
  std::int32_t leftFireBallCost = 20;
  std::int32_t rightFireBallCost = 20;
  std::optional<std::string> ballTheme = "greyBall";    // ball skin key; may be absent
  std::optional<std::string> squareTheme = "colorful";  // shape theme key; may be absent
  bool muted = false;
  std::int32_t highscore = 0;
  std::int32_t money = 0;

  Player() = default;
  Player(const Player&) = default;
  // A Player that has been awake makes sure the last per-frame save has
  // reached the disk: the game scene saves every frame without syncing, and
  // leaving the scene ends its Player.
  ~Player() override;

  // Loads the profile (SaveSystem::LoadPlayer), pushes it into the game-wide
  // record (high score, money, skins when present, the five levels and
  // prices) and logs the balls line.
  void awake() override;

  // Replaces the fields with the saved profile; without one (no file, a
  // damaged file) the fields stay as they are.
  void LoadPlayer();
  // Saves the fields. The plain form is the durable save for a player's
  // action (purchase, selection, mute, game-over press); the game scene's
  // per-frame save passes platform::Durability::Fast. See SaveSystem.
  void SavePlayer();
  void SavePlayer(platform::Durability durability);
};

}  // namespace game
