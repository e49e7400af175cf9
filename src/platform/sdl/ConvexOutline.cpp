/*
 * Makes the point lists for drawing: circles with a corner count fitted to their size in pixels,
 * other kinds as the sprite itself gives them, and a shrunken copy of a convex outline. The forms
 * that return a vector call the ones that fill the caller's, so both give the same points.
 */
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
  // A radius of 11 pixels gives 9 + 10 = 19 corners; 1 pixel is raised to 12 and 100 pixels is
  // held at 96.
  return std::clamp(static_cast<int>(radiusPixels * 0.9f) + 10, 12, 96);
}

std::vector<Vec2> ConvexOutline::of(const Sprite& sprite, float radiusPixels) {
  std::vector<Vec2> pts;
  of(sprite, radiusPixels, pts);
  return pts;
}

void ConvexOutline::of(const Sprite& sprite, float radiusPixels, std::vector<Vec2>& out) {
  if (sprite.kind != Sprite::Kind::Circle) {
    sprite.outline(out);
    return;
  }
  circle(circleSegments(radiusPixels), sprite.radius, out);
}

void ConvexOutline::circle(int corners, float radius, std::vector<Vec2>& out) {
  out.clear();
  for (int i = 0; i < corners; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * i / corners;
    out.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
}

std::vector<Vec2> ConvexOutline::inset(const std::vector<Vec2>& convex, float distance) {
  std::vector<Vec2> out;
  inset(convex, distance, out);
  return out;
}

void ConvexOutline::inset(const std::vector<Vec2>& convex, float distance, std::vector<Vec2>& out) {
  const std::size_t n = convex.size();
  // The copy comes first so that each early return below hands back the outline unmoved.
  out.assign(convex.begin(), convex.end());
  if (n < 3 || distance <= 0.0f) return;

  float area2 = 0.0f;
  Vec2 centroid{0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    // The sum of cross products is twice the signed area, positive for a counter-clockwise
    // outline. It gives the winding and shows up outlines too flat to have an inside.
    area2 += cross(convex[i], convex[(i + 1) % n]);
    centroid = centroid + convex[i];
  }
  centroid = centroid * (1.0f / static_cast<float>(n));
  if (std::fabs(area2) < 1e-12f) return;
  // Left normals point inward for a counter-clockwise outline.
  const float side = area2 > 0.0f ? 1.0f : -1.0f;
  // Inward unit normal of edge i (i to i + 1); zero for a zero-length edge.
  auto normal = [&](std::size_t i) {
    const Vec2 e = convex[(i + 1) % n] - convex[i];
    const float len = e.length();
    return len > 1e-9f ? Vec2{-e.y * side / len, e.x * side / len} : Vec2{0, 0};
  };

  float nearest = 1e30f;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 nm = normal(i);
    if (dot(nm, nm) > 0.0f) nearest = std::min(nearest, dot(centroid - convex[i], nm));
  }
  // In a unit square the centroid is 0.5 from each edge, so the corners move in by at most 0.225
  // however large the distance asked for.
  distance = std::min(distance, 0.45f * nearest);
  if (distance <= 0.0f) return;

  // Corner i lies between edges i - 1 and i, so the walk starts with the last edge's normal.
  Vec2 previous = normal(n - 1);
  for (std::size_t i = 0; i < n; ++i) {
    // A degenerate (zero-length) edge borrows its neighbour's normal.
    const Vec2 current = normal(i);
    Vec2 a = previous, b = current;
    if (dot(a, a) == 0.0f) a = b;
    if (dot(b, b) == 0.0f) b = a;
    // k is 1 plus the cosine of the angle between the normals. At a square corner k is 1 and the
    // point moves by distance along both normals; on a straight run k is 2 and a + b is twice the
    // normal, so it moves by exactly distance.
    const float k = 1.0f + dot(a, b);
    // Where the two offset edges meet; k is near 0 only for a spike, which a
    // convex outline does not have.
    out[i] = k > 1e-4f ? convex[i] + (a + b) * (distance / k) : convex[i] + a * distance;
    previous = current;
  }
}

}  // namespace platform::sdl
