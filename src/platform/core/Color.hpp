#pragma once

namespace platform {

// Red, green, blue and alpha from 0 to 1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color rgb255(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static constexpr Color transparent() { return {0, 0, 0, 0}; }
  // a + (b - a) * t per channel, t clamped to 0..1.
  static Color lerp(Color a, Color b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
  // The same colour with another alpha.
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // The colour darkened (k < 1) or brightened (k > 1); alpha kept.
  constexpr Color scaled(float k) const { return {r * k, g * k, b * k, a}; }
  bool operator==(const Color&) const = default;
};

}  // namespace platform
