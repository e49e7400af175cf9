#include "platform/sdl/ConvexOutline.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::sdl {
namespace {

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

int ConvexOutline::circleSegments(float radiusPixels) {
  if (radiusPixels <= 0.0f) return 32;
  return std::clamp(static_cast<int>(radiusPixels * 0.9f) + 10, 12, 96);
}

std::vector<Vec2> ConvexOutline::of(const Sprite& sprite, float radiusPixels) {
  if (sprite.kind != Sprite::Kind::Circle) return sprite.outline();
  const int n = circleSegments(radiusPixels);
  std::vector<Vec2> pts;
  pts.reserve(n);
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * i / n;
    pts.push_back({sprite.radius * std::cos(a), sprite.radius * std::sin(a)});
  }
  return pts;
}

std::vector<Vec2> ConvexOutline::inset(const std::vector<Vec2>& convex, float distance) {
  const std::size_t n = convex.size();
  if (n < 3 || distance <= 0.0f) return convex;

  float area2 = 0.0f;
  Vec2 centroid{0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    area2 += cross(convex[i], convex[(i + 1) % n]);
    centroid = centroid + convex[i];
  }
  centroid = centroid * (1.0f / static_cast<float>(n));
  if (std::fabs(area2) < 1e-12f) return convex;
  // Left normals point inward for a counter-clockwise outline.
  const float side = area2 > 0.0f ? 1.0f : -1.0f;

  std::vector<Vec2> normals(n);
  float nearest = 1e30f;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 e = convex[(i + 1) % n] - convex[i];
    const float len = e.length();
    normals[i] = len > 1e-9f ? Vec2{-e.y * side / len, e.x * side / len} : Vec2{0, 0};
    if (len > 1e-9f) nearest = std::min(nearest, dot(centroid - convex[i], normals[i]));
  }
  distance = std::min(distance, 0.45f * nearest);
  if (distance <= 0.0f) return convex;

  std::vector<Vec2> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A degenerate (zero-length) edge borrows its neighbour's normal.
    Vec2 a = normals[(i + n - 1) % n], b = normals[i];
    if (dot(a, a) == 0.0f) a = b;
    if (dot(b, b) == 0.0f) b = a;
    const float k = 1.0f + dot(a, b);
    // Where the two offset edges meet; k is near 0 only for a spike, which a
    // convex outline does not have.
    out[i] = k > 1e-4f ? convex[i] + (a + b) * (distance / k) : convex[i] + a * distance;
  }
  return out;
}

}  // namespace platform::sdl
