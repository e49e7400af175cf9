#pragma once

namespace game {

// The game's sound effects, one row each in SoundRecipes' table.
enum class SoundCue {
  Launch,         // a ball leaves a shooter; quiet, many a second
  Hit,            // a ball hits a shape that survives
  Break,          // a shape breaks
  BigShapeBreak,  // a big shape breaks
  PowerUpStart,   // power ball, speed or freeze begins
  PowerUpEnd,     // one of them runs out
  Danger,         // shapes are low: the warning flash
  RunEnd,         // the run is over (revive offer or game over)
  NewBest,        // the run beat the best score
  Purchase,       // an upgrade was bought
  Refused,        // an upgrade the player cannot afford or that is at its cap
  Button,         // any other button
  Coin,           // a coin is picked up (played by the shooter's AudioSource)
};

inline constexpr int kSoundCueCount = static_cast<int>(SoundCue::Coin) + 1;

}  // namespace game
