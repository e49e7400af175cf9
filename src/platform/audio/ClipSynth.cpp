#include "platform/audio/ClipSynth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A soft square: the first odd harmonics only, so nothing aliases at 44.1 kHz
// and the blip sounds bright without buzzing.
double softSquare(double phase) {
  return std::sin(phase) + std::sin(3.0 * phase) / 3.0 + std::sin(5.0 * phase) / 5.0;
}

// Appends one tone of the given length; attack and release ramps keep the
// ends at zero so the blips do not click.
void appendBlip(std::vector<std::int16_t>& out, double hertz, double seconds, double gain) {
  const int n = static_cast<int>(seconds * ClipSynth::kSampleRate);
  const int attack = ClipSynth::kSampleRate / 500;  // 2 ms
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / ClipSynth::kSampleRate;
    const double rampIn = std::min(1.0, static_cast<double>(i) / attack);
    const double rampOut = std::min(1.0, static_cast<double>(n - 1 - i) / attack);
    const double decay = std::exp(-t * 18.0);
    const double v = gain * rampIn * rampOut * decay * softSquare(kTwoPi * hertz * t);
    out.push_back(static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 32767.0));
  }
}

}  // namespace

std::shared_ptr<AudioClip> ClipSynth::tones(std::string name, std::initializer_list<Tone> recipe) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = kSampleRate;
  for (const Tone& t : recipe) appendBlip(clip->samples, t.hertz, t.seconds, t.gain);
  return clip;
}

}  // namespace platform
