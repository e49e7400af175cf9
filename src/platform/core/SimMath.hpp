#pragma once

#include <cmath>
#include <cstdint>

namespace platform {

// The trigonometry of the simulation: the same bits on every build.
//
// The C libraries' sinf, cosf and atan2f are not fixed by any standard, and
// glibc's (the desktop) and musl's (the browser) answer different bits for the
// same argument, so a replay played on the other build drifts apart. These
// are ours: only IEEE operations that are exact by definition (+, -, *, / and
// conversions, each rounded once) in double precision, rounded once to float
// at the end; the build turns off multiply-add fusion (-ffp-contract=off), so
// every compiler and processor answers the same bits. They are within one
// float ulp of the true value (almost always the correctly rounded one).
//
// Everything that decides a run calls these: Box2D itself (the build maps its
// sinf, cosf and atan2f here, platform/physics/Box2DMath.hpp), the ball
// solver, the transforms, the aim. Drawing may use <cmath> as it likes.
// sqrtf needs no twin: IEEE square root is exact on every build.
//
// Angles are radians. Arguments beyond about 1.6e6 in magnitude lose accuracy
// (the answers are still the same on every build); a non-finite argument
// answers NaN.
struct SimMath {
  static float sin(float radians);
  static float cos(float radians);
  // The angle of (x, y) in [-pi, pi], with the C library's signs of zero and
  // infinities.
  static float atan2(float y, float x);

 private:
  // sin and cos of r for |r| <= pi/4 (a little more after rounding).
  static double sinKernel(double r);
  static double cosKernel(double r);
  // atan(t) for 0 <= t <= 1.
  static double atanUnit(double t);
  // x reduced to r in about [-pi/4, pi/4]: x = r + n * pi/2; answers n mod 4.
  static int reduce(double x, double& r);
  // The polynomial with coefficients c, highest power first, at x (Horner).
  template <int N>
  static double horner(double x, const double (&c)[N]);
};

template <int N>
inline double SimMath::horner(double x, const double (&c)[N]) {
  double p = c[0];
  for (int i = 1; i < N; ++i) p = p * x + c[i];
  return p;
}

inline double SimMath::sinKernel(double r) {
  // Taylor to r^15: the first term left out is below 1e-16 of the answer.
  constexpr double kSeries[] = {
      -1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0,
      -1.0 / 5040.0,          1.0 / 120.0,        -1.0 / 6.0};
  const double r2 = r * r;
  return r + r * r2 * horner(r2, kSeries);
}

inline double SimMath::cosKernel(double r) {
  // Taylor to r^16.
  constexpr double kSeries[] = {
      1.0 / 20922789888000.0, -1.0 / 87178291200.0, 1.0 / 479001600.0, -1.0 / 3628800.0,
      1.0 / 40320.0,          -1.0 / 720.0,         1.0 / 24.0,        -0.5};
  const double r2 = r * r;
  return 1.0 + r2 * horner(r2, kSeries);
}

inline int SimMath::reduce(double x, double& r) {
  // pi/2 in three parts (Cody and Waite): the first two have 33 significant
  // bits, so n times either is exact for |n| < 2^20, and the subtractions
  // lose nothing where they cancel.
  constexpr double kPiOver2Hi = 0x1.921fb544p+0;
  constexpr double kPiOver2Mid = 0x1.0b4611a6p-34;
  constexpr double kPiOver2Lo = 0x1.3198a2e037073p-69;
  constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
  // Adding and taking away 1.5 * 2^52 rounds to the nearest integer (ties
  // to even) with plain additions, the same on every processor.
  constexpr double kRound = 0x1.8p52;
  const double n = (x * kTwoOverPi + kRound) - kRound;
  r = ((x - n * kPiOver2Hi) - n * kPiOver2Mid) - n * kPiOver2Lo;
  return static_cast<int>(static_cast<std::int64_t>(n) & 3);
}

inline float SimMath::sin(float radians) {
  if (!(radians - radians == 0.0f)) return radians - radians;  // NaN or infinite
  if (radians == 0.0f) return radians;                         // keeps the sign of zero
  double r = 0.0;
  switch (reduce(radians, r)) {
    case 0:
      return static_cast<float>(sinKernel(r));
    case 1:
      return static_cast<float>(cosKernel(r));
    case 2:
      return static_cast<float>(-sinKernel(r));
    default:
      return static_cast<float>(-cosKernel(r));
  }
}

inline float SimMath::cos(float radians) {
  if (!(radians - radians == 0.0f)) return radians - radians;
  // The kernel's own answer at zero, without it: every unturned body that
  // is moved pays for a rotation (b2Body::SetTransform).
  if (radians == 0.0f) return 1.0f;
  double r = 0.0;
  switch (reduce(radians, r)) {
    case 0:
      return static_cast<float>(cosKernel(r));
    case 1:
      return static_cast<float>(-sinKernel(r));
    case 2:
      return static_cast<float>(-cosKernel(r));
    default:
      return static_cast<float>(sinKernel(r));
  }
}

inline double SimMath::atanUnit(double t) {
  // atan(t) = k pi/12 + atan(u), u = (t - c) / (1 + t c), c = tan(k pi/12),
  // with k the nearest of 0..3: then |u| <= tan(pi/24) < 0.132 and the
  // series to u^17 leaves out less than 1e-17 of the answer.
  constexpr double kTan[] = {0.0, 0x1.126145e9ecd56p-2, 0x1.279a74590331cp-1, 1.0};
  constexpr double kAngle[] = {0.0, 0x1.0c152382d7366p-2, 0x1.0c152382d7366p-1,
                               0x1.921fb54442d18p-1};
  const int k = t < 0.1317 ? 0 : t < 0.4142 ? 1 : t < 0.7673 ? 2 : 3;
  const double u = k == 0 ? t : (t - kTan[k]) / (1.0 + t * kTan[k]);
  constexpr double kSeries[] = {1.0 / 17.0, -1.0 / 15.0, 1.0 / 13.0, -1.0 / 11.0,
                                1.0 / 9.0,  -1.0 / 7.0,  1.0 / 5.0,  -1.0 / 3.0};
  const double u2 = u * u;
  return kAngle[k] + (u + u * u2 * horner(u2, kSeries));
}

inline float SimMath::atan2(float y, float x) {
  if (x != x || y != y) return x + y;
  constexpr double kPi = 0x1.921fb54442d18p+1;
  constexpr double kPiOver2 = 0x1.921fb54442d18p+0;
  const double ax = std::fabs(static_cast<double>(x));
  const double ay = std::fabs(static_cast<double>(y));
  double a = 0.0;  // the angle of (|x|, |y|), in [0, pi/2]
  if (ay <= ax) {
    // Both infinite: the diagonal. Both zero: along the x axis.
    const double t = ay == ax ? (ax == 0.0 ? 0.0 : 1.0) : ay / ax;
    a = atanUnit(t);
  } else {
    a = kPiOver2 - atanUnit(ax / ay);
  }
  if (std::signbit(x)) a = kPi - a;
  return static_cast<float>(std::signbit(y) ? -a : a);
}

}  // namespace platform
