#include "sound/SoundRecipes.hpp"

#include <array>
#include <cstddef>
#include <iterator>

#include "sound/CueRecipe.hpp"

namespace game {
namespace {

using platform::ClipSynth;
using Wave = platform::ClipSynth::Wave;

// Note frequencies used below (equal temperament, A4 = 440 Hz).
constexpr double kC4 = 261.63, kEb4 = 311.13, kG4 = 392.00, kC5 = 523.25, kE5 = 659.26,
                 kG5 = 783.99, kB5 = 987.77, kC6 = 1046.50, kE6 = 1318.51, kA6 = 1760.00;

// The game's sounds, one row per cue in the enum's order.
constexpr CueRecipe kCues[] = {
    {SoundCue::Launch, "launch", 0.9, 0.07f, 2, false, 0.12f,
     [](ClipSynth& s) {  // a soft, short pluck
       s.tone(0.0, 0.03, 1500.0, 950.0, 1.0, 90.0);
     }},
    {SoundCue::Hit, "hit", 0.9, 0.045f, 2, false, 0.22f,
     [](ClipSynth& s) {  // a dull knock with a click on top
       s.tone(0.0, 0.05, 640.0, 470.0, 1.0, 55.0, Wave::Triangle);
       s.noise(0.0, 0.012, 0.5, 200.0, 0.6, 7);
     }},
    {SoundCue::Break, "break", 0.9, 0.06f, 2, false, 0.25f,
     [](ClipSynth& s) {  // a crunch falling in pitch
       s.noise(0.0, 0.12, 0.8, 28.0, 0.35, 11);
       s.tone(0.0, 0.11, 560.0, 240.0, 0.7, 22.0, Wave::Soft);
     }},
    {SoundCue::BigShapeBreak, "bigBreak", 0.9, 0.15f, 1, true, 0.4f,
     [](ClipSynth& s) {  // a deep thump with a long rumble
       s.tone(0.0, 0.38, 190.0, 60.0, 1.0, 7.0);
       s.noise(0.0, 0.34, 0.7, 9.0, 0.12, 23);
       s.noise(0.0, 0.05, 0.4, 60.0, 0.7, 29);
     }},
    {SoundCue::PowerUpStart, "powerUpStart", 0.9, 0.3f, 1, true, 0.38f,
     [](ClipSynth& s) {  // a rising arpeggio, the last note held
       const std::array<double, 4> notes = {kC5, kE5, kG5, kC6};
       for (std::size_t i = 0; i < notes.size(); ++i)
         s.tone(0.05 * i, i + 1 == notes.size() ? 0.22 : 0.08, notes[i], notes[i] * 1.01, 0.8,
                i + 1 == notes.size() ? 9.0 : 14.0, Wave::Soft);
     }},
    {SoundCue::PowerUpEnd, "powerUpEnd", 0.9, 0.3f, 1, true, 0.3f,
     [](ClipSynth& s) {  // the same colour, falling and softer
       s.tone(0.0, 0.09, kG5, kG5, 0.8, 12.0, Wave::Soft);
       s.tone(0.08, 0.2, kC5, kC5 * 0.98, 0.8, 10.0, Wave::Soft);
     }},
    {SoundCue::Danger, "danger", 0.9, 1.0f, 1, true, 0.3f,
     [](ClipSynth& s) {  // two low beeps, like a heartbeat
       s.tone(0.0, 0.09, 440.0, 415.0, 1.0, 8.0, Wave::Soft);
       s.tone(0.15, 0.09, 440.0, 415.0, 0.8, 8.0, Wave::Soft);
     }},
    {SoundCue::RunEnd, "runEnd", 0.9, 0.8f, 1, true, 0.45f,
     [](ClipSynth& s) {  // three falling notes of a minor chord
       s.tone(0.0, 0.16, kG4, kG4, 0.9, 6.0, Wave::Triangle);
       s.tone(0.15, 0.16, kEb4, kEb4, 0.9, 6.0, Wave::Triangle);
       s.tone(0.3, 0.5, kC4, kC4 * 0.97, 1.0, 4.0, Wave::Triangle);
     }},
    {SoundCue::NewBest, "newBest", 0.9, 0.8f, 1, true, 0.45f,
     [](ClipSynth& s) {  // a short fanfare, the last note held
       s.tone(0.0, 0.1, kC5, kC5, 0.8, 8.0, Wave::Soft);
       s.tone(0.09, 0.1, kE5, kE5, 0.8, 8.0, Wave::Soft);
       s.tone(0.18, 0.1, kG5, kG5, 0.8, 8.0, Wave::Soft);
       s.tone(0.27, 0.45, kC6, kC6, 0.9, 3.5, Wave::Soft);
       s.tone(0.27, 0.45, kE6, kE6, 0.3, 4.0, Wave::Sine);
     }},
    {SoundCue::Purchase, "purchase", 0.9, 0.08f, 2, true, 0.4f,
     [](ClipSynth& s) {  // a bright two-coin ring
       s.tone(0.0, 0.07, kE6, kE6, 0.8, 18.0, Wave::Soft);
       s.tone(0.06, 0.22, kA6, kA6, 0.8, 10.0, Wave::Soft);
       s.noise(0.06, 0.1, 0.15, 30.0, 0.9, 31);
     }},
    {SoundCue::Refused, "refused", 0.9, 0.15f, 1, true, 0.4f,
     [](ClipSynth& s) {  // a low double buzz
       s.tone(0.0, 0.07, 150.0, 140.0, 1.0, 6.0, Wave::Soft);
       s.tone(0.1, 0.09, 140.0, 130.0, 1.0, 6.0, Wave::Soft);
     }},
    {SoundCue::Button, "button", 0.9, 0.05f, 1, true, 0.3f,
     [](ClipSynth& s) {  // a tiny tick
       s.tone(0.0, 0.018, 2100.0, 1700.0, 1.0, 120.0);
       s.tone(0.0, 0.03, 900.0, 800.0, 0.5, 80.0);
     }},
    // A coin is a reward: it may use the whole headroom of the mix, so a storm
    // of hits never swallows it. Kept as mixed, at its source's full volume.
    {SoundCue::Coin, "coin", CueRecipe::kAsMixed, 0.0f, 0, true, 1.0f,
     [](ClipSynth& s) {  // two short rising blips, about 120 ms
       s.blip({kB5, 0.045, 0.30});
       s.blip({kE6, 0.075, 0.30});
     }},
};
static_assert(std::size(kCues) == kSoundCueCount, "one row per SoundCue");
static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kCues); ++i)
        if (static_cast<std::size_t>(kCues[i].cue) != i) return false;
      return true;
    }(),
    "rows in the order of SoundCue");

std::shared_ptr<const platform::AudioClip> build(const CueRecipe& row) {
  ClipSynth synth;
  row.recipe(synth);
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = row.name;
  clip->sampleRate = ClipSynth::kSampleRate;
  clip->samples = row.peak == CueRecipe::kAsMixed ? synth.clipped() : synth.normalized(row.peak);
  clip->minInterval = row.interval;
  clip->maxVoices = row.voices;
  clip->essential = row.essential;
  return clip;
}

// The clips built so far, by cue; main thread only.
std::array<std::shared_ptr<const platform::AudioClip>, kSoundCueCount>& built() {
  static std::array<std::shared_ptr<const platform::AudioClip>, kSoundCueCount> clips;
  return clips;
}

}  // namespace

std::shared_ptr<const platform::AudioClip> SoundRecipes::clip(SoundCue cue) {
  auto& slot = built()[static_cast<std::size_t>(cue)];
  if (!slot) slot = build(kCues[static_cast<std::size_t>(cue)]);
  return slot;
}

float SoundRecipes::volume(SoundCue cue) { return kCues[static_cast<std::size_t>(cue)].volume; }

void SoundRecipes::buildAll() {
  for (int i = 0; i < kSoundCueCount; ++i) clip(static_cast<SoundCue>(i));
}

}  // namespace game
