/*
 * Turns changes in the game state into sound cues by comparing two snapshots. Each update() takes
 * one through look(), plays the cues for what differs from last_, then keeps the new one as last_.
 * Only the net change between two frames counts, so several hits in one frame ask for a single
 * sound.
 */
#include "sound/RunSounds.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "run/RunBest.hpp"
#include "sound/SoundBoard.hpp"
#include "sound/SoundRecipes.hpp"
#include "state/GameState.hpp"

namespace game {

namespace {

// A flash sets the glow near full at once; the fade only ever lowers it.
constexpr float kFlashJump = 0.25f;

}  // namespace

RunSounds::Seen RunSounds::look() const {
  const GameState& g = gameState();
  Seen s;
  s.score = g.GameManager.score;
  // Summed over the three stocks, so a ball moved from one to another changes nothing and sounds
  // no launch.
  s.inHand =
      g.PlayerController.balls + g.PlayerController.leftBalls + g.PlayerController.rightBalls;
  s.power = g.Target.isPower;
  s.speed = g.Target.spedUp;
  s.freeze = g.Target.frozen;
  s.glow = dangerGlow ? dangerGlow->color.a : 0.0f;
  s.revive = revivePanel && revivePanel->activeInHierarchy();
  s.over = gameOverPanel && gameOverPanel->activeInHierarchy();
  return s;
}

void RunSounds::start() { SoundRecipes::buildAll(); }

void RunSounds::update() {
  const Seen now = look();
  // Compared with a default Seen, a score already above 0 would sound as a hit.
  if (!primed_) {
    primed_ = true;
    last_ = now;
    return;
  }
  platform::Engine& e = engine();
  if (now.inHand < last_.inHand) SoundBoard::play(e, SoundCue::Launch);
  if (now.score > last_.score) SoundBoard::play(e, SoundCue::Hit);
  // Flags are compared one by one: speed ending in the frame where freeze begins plays both cues.
  const bool started =
      (now.power && !last_.power) || (now.speed && !last_.speed) || (now.freeze && !last_.freeze);
  const bool ended =
      (!now.power && last_.power) || (!now.speed && last_.speed) || (!now.freeze && last_.freeze);
  if (started) SoundBoard::play(e, SoundCue::PowerUpStart);
  if (ended) SoundBoard::play(e, SoundCue::PowerUpEnd);
  if (now.glow > last_.glow + kFlashJump) SoundBoard::play(e, SoundCue::Danger);
  if (now.revive && !last_.revive) SoundBoard::play(e, SoundCue::RunEnd);
  if (now.over && !last_.over)
    SoundBoard::play(e, best && best->isNewBest() ? SoundCue::NewBest : SoundCue::RunEnd);
  last_ = now;
}

}  // namespace game
