#pragma once

#include "platform/audio/ClipSynth.hpp"
#include "sound/SoundCue.hpp"

namespace game {

// One row of the game's sound table: how a cue's clip is made and the limits
// the audio service holds it to.
struct CueRecipe {
  // Peak for a clip kept as mixed, not scaled to a peak.
  static constexpr double kAsMixed = 0.0;

  SoundCue cue;
  const char* name;  // the clip's name; the bot counts sounds by it
  double peak;       // loudest sample as a fraction of full scale, or kAsMixed
  float interval;    // seconds between two starts; 0 = no limit
  int voices;        // voices at once; 0 = no limit
  bool essential;    // may use the whole headroom of the mix
  float volume;      // playing volume, 0..1
  void (*recipe)(platform::ClipSynth&);
};

}  // namespace game
