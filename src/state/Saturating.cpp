/*
 * Computes integer results in 64 bits, where two 32-bit operands cannot overflow, and clamps only
 * the finished value; floats are range-checked before the cast.
 */
#include "state/Saturating.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

using Limits = std::numeric_limits<std::int32_t>;

std::int32_t clamp64(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, Limits::min(), Limits::max()));
}

}  // namespace

std::int32_t Saturating::add(std::int32_t a, std::int32_t b) {
  return clamp64(static_cast<std::int64_t>(a) + b);
}

std::int32_t Saturating::sub(std::int32_t a, std::int32_t b) {
  return clamp64(static_cast<std::int64_t>(a) - b);
}

std::int32_t Saturating::mul(std::int32_t a, std::int32_t b) {
  return clamp64(static_cast<std::int64_t>(a) * b);
}

std::int32_t Saturating::truncate(float value) {
  constexpr float kLimit = 2147483648.0f;  // 2^31, exactly representable
  // Not-a-number fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return Limits::max();
  // Strict, because -2^31 itself fits.
  if (value < -kLimit) return Limits::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t Saturating::scale(std::int32_t value, float factor) {
  // Above 2^24 the conversion rounds: 16777217 becomes 16777216 before the factor applies.
  const float scaled = static_cast<float>(value) * factor;
  return truncate(scaled);
}

}  // namespace game
