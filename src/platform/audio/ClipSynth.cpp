/*
 * Builds sound in a buffer of doubles and converts it to 16-bit samples at the end. tone() and
 * noise() add at a given time and so may overlap, while blip() appends after whatever is there.
 * The mix may pass full scale on the way: normalized() rescales the whole buffer, clipped() cuts
 * only what sticks out.
 */
#include "platform/audio/ClipSynth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = ClipSynth::kSampleRate;

// The sum of the first three odd harmonics of a square, unscaled (peak ~1.1).
double oddHarmonics(double phase) {
  return std::sin(phase) + std::sin(3.0 * phase) / 3.0 + std::sin(5.0 * phase) / 5.0;
}

double wave(ClipSynth::Wave w, double phase) {
  switch (w) {
    case ClipSynth::Wave::Sine:
      return std::sin(phase);
    case ClipSynth::Wave::Soft:
      return oddHarmonics(phase) * 0.8;
    case ClipSynth::Wave::Triangle:
      return (std::sin(phase) - std::sin(3.0 * phase) / 9.0 + std::sin(5.0 * phase) / 25.0) * 0.9;
  }
  return 0.0;
}

// 2 ms in, 6 ms out: the ends sit at silence, so nothing clicks.
double envelope(int i, int n) {
  // Samples 0 and n - 1 both get 0. The smaller ramp wins, so a sound shorter than 8 ms never
  // reaches full gain.
  const double in = std::min(1.0, i / (kRate * 0.002));
  const double out = std::min(1.0, (n - 1 - i) / (kRate * 0.006));
  return std::max(0.0, std::min(in, out));
}

}  // namespace

void ClipSynth::tone(double at, double seconds, double f0, double f1, double gain, double decay,
                     Wave w) {
  const int begin = static_cast<int>(at * kRate);
  const int n = static_cast<int>(seconds * kRate);
  grow(begin + n);
  double phase = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = i / kRate;
    // The glide is even in pitch, not in hertz: from 400 to 1600 it passes 800 halfway. Both ends
    // must be above zero.
    const double f = f0 * std::pow(f1 / f0, t / seconds);
    // Summed sample by sample because f changes; taking the phase as f * t would bend the glide.
    phase += kTwoPi * f / kRate;
    buf_[begin + i] += gain * envelope(i, n) * std::exp(-decay * t) * wave(w, phase);
  }
}

void ClipSynth::noise(double at, double seconds, double gain, double decay, double colour,
                      std::uint32_t seed) {
  const int begin = static_cast<int>(at * kRate);
  const int n = static_cast<int>(seconds * kRate);
  grow(begin + n);
  double low = 0.0;
  for (int i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps at 32 bits, so a seed gives the same sequence everywhere.
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits, 0 to 16777215, map to -1 up to just under 1.
    const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    // A colour of 1 passes the white noise unchanged; 0 leaves silence.
    low += colour * (white - low);
    buf_[begin + i] += gain * envelope(i, n) * std::exp(-decay * i / kRate) * low;
  }
}

void ClipSynth::blip(const Tone& tone) {
  const int n = static_cast<int>(tone.seconds * kSampleRate);
  const int attack = kSampleRate / 500;  // 2 ms
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double rampIn = std::min(1.0, static_cast<double>(i) / attack);
    const double rampOut = std::min(1.0, static_cast<double>(n - 1 - i) / attack);
    const double decay = std::exp(-t * 18.0);
    buf_.push_back(tone.gain * rampIn * rampOut * decay * oddHarmonics(kTwoPi * tone.hertz * t));
  }
}

std::vector<std::int16_t> ClipSynth::normalized(double peak) const {
  double top = 0.0;
  for (double v : buf_) top = std::max(top, std::fabs(v));
  // An empty or silent buffer gets scale 0, which avoids dividing by zero.
  const double scale = top > 0.0 ? peak / top : 0.0;
  std::vector<std::int16_t> out;
  out.reserve(buf_.size());
  for (double v : buf_) out.push_back(static_cast<std::int16_t>(std::lround(v * scale * 32767.0)));
  return out;
}

std::vector<std::int16_t> ClipSynth::clipped() const {
  std::vector<std::int16_t> out;
  out.reserve(buf_.size());
  for (double v : buf_)
    out.push_back(static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 32767.0));
  return out;
}

std::shared_ptr<AudioClip> ClipSynth::tones(std::string name, std::initializer_list<Tone> recipe) {
  ClipSynth synth;
  for (const Tone& t : recipe) synth.blip(t);
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = kSampleRate;
  clip->samples = synth.clipped();
  return clip;
}

// Only lengthens the buffer, filling with silence, so sounds mixed earlier are kept.
void ClipSynth::grow(int n) {
  if (static_cast<int>(buf_.size()) < n) buf_.resize(static_cast<std::size_t>(n), 0.0);
}

}  // namespace platform
