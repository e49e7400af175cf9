#include "sound/SoundRecipes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace game {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = SoundRecipes::kSampleRate;

enum class Wave { Sine, Soft, Triangle };

double wave(Wave w, double phase) {
  switch (w) {
    case Wave::Sine:
      return std::sin(phase);
    case Wave::Soft:  // the first odd harmonics of a square: bright, no aliasing
      return (std::sin(phase) + std::sin(3.0 * phase) / 3.0 + std::sin(5.0 * phase) / 5.0) * 0.8;
    case Wave::Triangle:
      return (std::sin(phase) - std::sin(3.0 * phase) / 9.0 + std::sin(5.0 * phase) / 25.0) * 0.9;
  }
  return 0.0;
}

// Mixes sound into a float buffer (seconds from its start), growing it.
class Mix {
 public:
  // A tone gliding from f0 to f1 hertz over its length, decaying by `decay`
  // per second after a short attack.
  void tone(double at, double seconds, double f0, double f1, double gain, double decay,
            Wave w = Wave::Sine) {
    const int begin = static_cast<int>(at * kRate);
    const int n = static_cast<int>(seconds * kRate);
    grow(begin + n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
      const double t = i / kRate;
      const double f = f0 * std::pow(f1 / f0, t / seconds);
      phase += kTwoPi * f / kRate;
      buf_[begin + i] += gain * envelope(i, n) * std::exp(-decay * t) * wave(w, phase);
    }
  }
  // Filtered noise: `colour` 0..1 is the one-pole low-pass coefficient (low
  // is dark). The seed makes every build of a clip the same.
  void noise(double at, double seconds, double gain, double decay, double colour,
             std::uint32_t seed = 1) {
    const int begin = static_cast<int>(at * kRate);
    const int n = static_cast<int>(seconds * kRate);
    grow(begin + n);
    double low = 0.0;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
      low += colour * (white - low);
      buf_[begin + i] += gain * envelope(i, n) * std::exp(-decay * i / kRate) * low;
    }
  }

  // The clip, scaled so that its loudest sample sits at `peak` of full scale.
  std::shared_ptr<platform::AudioClip> finish(const char* name, double peak) const {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = name;
    clip->sampleRate = SoundRecipes::kSampleRate;
    double top = 0.0;
    for (double v : buf_) top = std::max(top, std::fabs(v));
    const double scale = top > 0.0 ? peak / top : 0.0;
    clip->samples.reserve(buf_.size());
    for (double v : buf_)
      clip->samples.push_back(static_cast<std::int16_t>(std::lround(v * scale * 32767.0)));
    return clip;
  }

 private:
  // 2 ms in, 6 ms out: the ends sit at silence, so nothing clicks.
  static double envelope(int i, int n) {
    const double in = std::min(1.0, i / (kRate * 0.002));
    const double out = std::min(1.0, (n - 1 - i) / (kRate * 0.006));
    return std::max(0.0, std::min(in, out));
  }
  void grow(int n) {
    if (static_cast<int>(buf_.size()) < n) buf_.resize(static_cast<std::size_t>(n), 0.0);
  }
  std::vector<double> buf_;
};

// Note frequencies used below (equal temperament, A4 = 440 Hz).
constexpr double kC4 = 261.63, kEb4 = 311.13, kG4 = 392.00, kC5 = 523.25, kE5 = 659.26,
                 kG5 = 783.99, kC6 = 1046.50, kE6 = 1318.51, kA6 = 1760.00;

struct Recipe {
  std::shared_ptr<platform::AudioClip> clip;
  float volume;
};

Recipe make(SoundCue cue) {
  Mix m;
  std::shared_ptr<platform::AudioClip> c;
  float volume = 0.4f;
  switch (cue) {
    case SoundCue::Launch:  // a soft, short pluck
      m.tone(0.0, 0.03, 1500.0, 950.0, 1.0, 90.0);
      c = m.finish("launch", 0.9);
      c->minInterval = 0.07f;
      c->maxVoices = 2;
      volume = 0.12f;
      break;
    case SoundCue::Hit:  // a dull knock with a click on top
      m.tone(0.0, 0.05, 640.0, 470.0, 1.0, 55.0, Wave::Triangle);
      m.noise(0.0, 0.012, 0.5, 200.0, 0.6, 7);
      c = m.finish("hit", 0.9);
      c->minInterval = 0.045f;
      c->maxVoices = 2;
      volume = 0.22f;
      break;
    case SoundCue::Break:  // a crunch falling in pitch
      m.noise(0.0, 0.12, 0.8, 28.0, 0.35, 11);
      m.tone(0.0, 0.11, 560.0, 240.0, 0.7, 22.0, Wave::Soft);
      c = m.finish("break", 0.9);
      c->minInterval = 0.06f;
      c->maxVoices = 2;
      volume = 0.25f;
      break;
    case SoundCue::BigShapeBreak:  // a deep thump with a long rumble
      m.tone(0.0, 0.38, 190.0, 60.0, 1.0, 7.0);
      m.noise(0.0, 0.34, 0.7, 9.0, 0.12, 23);
      m.noise(0.0, 0.05, 0.4, 60.0, 0.7, 29);
      c = m.finish("bigBreak", 0.9);
      c->minInterval = 0.15f;
      c->maxVoices = 1;
      c->essential = true;
      volume = 0.4f;
      break;
    case SoundCue::PowerUpStart: {  // a rising arpeggio
      const std::array<double, 4> notes = {kC5, kE5, kG5, kC6};
      for (std::size_t i = 0; i < notes.size(); ++i)
        m.tone(0.05 * i, i + 1 == notes.size() ? 0.22 : 0.08, notes[i], notes[i] * 1.01, 0.8,
               i + 1 == notes.size() ? 9.0 : 14.0, Wave::Soft);
      c = m.finish("powerUpStart", 0.9);
      c->minInterval = 0.3f;
      c->maxVoices = 1;
      c->essential = true;
      volume = 0.38f;
      break;
    }
    case SoundCue::PowerUpEnd:  // the same colour, falling and softer
      m.tone(0.0, 0.09, kG5, kG5, 0.8, 12.0, Wave::Soft);
      m.tone(0.08, 0.2, kC5, kC5 * 0.98, 0.8, 10.0, Wave::Soft);
      c = m.finish("powerUpEnd", 0.9);
      c->minInterval = 0.3f;
      c->maxVoices = 1;
      c->essential = true;
      volume = 0.3f;
      break;
    case SoundCue::Danger:  // two low beeps, like a heartbeat
      m.tone(0.0, 0.09, 440.0, 415.0, 1.0, 8.0, Wave::Soft);
      m.tone(0.15, 0.09, 440.0, 415.0, 0.8, 8.0, Wave::Soft);
      c = m.finish("danger", 0.9);
      c->minInterval = 1.0f;
      c->maxVoices = 1;
      c->essential = true;
      volume = 0.3f;
      break;
    case SoundCue::RunEnd:  // three falling notes of a minor chord
      m.tone(0.0, 0.16, kG4, kG4, 0.9, 6.0, Wave::Triangle);
      m.tone(0.15, 0.16, kEb4, kEb4, 0.9, 6.0, Wave::Triangle);
      m.tone(0.3, 0.5, kC4, kC4 * 0.97, 1.0, 4.0, Wave::Triangle);
      c = m.finish("runEnd", 0.9);
      c->minInterval = 0.8f;
      c->maxVoices = 1;
      c->essential = true;
      volume = 0.45f;
      break;
    case SoundCue::NewBest:  // a short fanfare, the last note held
      m.tone(0.0, 0.1, kC5, kC5, 0.8, 8.0, Wave::Soft);
      m.tone(0.09, 0.1, kE5, kE5, 0.8, 8.0, Wave::Soft);
      m.tone(0.18, 0.1, kG5, kG5, 0.8, 8.0, Wave::Soft);
      m.tone(0.27, 0.45, kC6, kC6, 0.9, 3.5, Wave::Soft);
      m.tone(0.27, 0.45, kE6, kE6, 0.3, 4.0, Wave::Sine);
      c = m.finish("newBest", 0.9);
      c->minInterval = 0.8f;
      c->maxVoices = 1;
      c->essential = true;
      volume = 0.45f;
      break;
    case SoundCue::Purchase:  // a bright two-coin ring
      m.tone(0.0, 0.07, kE6, kE6, 0.8, 18.0, Wave::Soft);
      m.tone(0.06, 0.22, kA6, kA6, 0.8, 10.0, Wave::Soft);
      m.noise(0.06, 0.1, 0.15, 30.0, 0.9, 31);
      c = m.finish("purchase", 0.9);
      c->minInterval = 0.08f;
      c->maxVoices = 2;
      c->essential = true;
      volume = 0.4f;
      break;
    case SoundCue::Refused:  // a low double buzz
      m.tone(0.0, 0.07, 150.0, 140.0, 1.0, 6.0, Wave::Soft);
      m.tone(0.1, 0.09, 140.0, 130.0, 1.0, 6.0, Wave::Soft);
      c = m.finish("refused", 0.9);
      c->minInterval = 0.15f;
      c->maxVoices = 1;
      c->essential = true;
      volume = 0.4f;
      break;
    case SoundCue::Button:  // a tiny tick
      m.tone(0.0, 0.018, 2100.0, 1700.0, 1.0, 120.0);
      m.tone(0.0, 0.03, 900.0, 800.0, 0.5, 80.0);
      c = m.finish("button", 0.9);
      c->minInterval = 0.05f;
      c->maxVoices = 1;
      c->essential = true;
      volume = 0.3f;
      break;
  }
  return {c, volume};
}

const std::array<Recipe, kSoundCueCount>& recipes() {
  static const std::array<Recipe, kSoundCueCount> table = [] {
    std::array<Recipe, kSoundCueCount> t;
    for (int i = 0; i < kSoundCueCount; ++i) t[i] = make(static_cast<SoundCue>(i));
    return t;
  }();
  return table;
}

}  // namespace

std::shared_ptr<const platform::AudioClip> SoundRecipes::clip(SoundCue cue) {
  return recipes()[static_cast<int>(cue)].clip;
}

float SoundRecipes::volume(SoundCue cue) { return recipes()[static_cast<int>(cue)].volume; }

}  // namespace game
