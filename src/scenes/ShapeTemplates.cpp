#include "scenes/ShapeTemplates.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "display/ShapeLabel.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/SimMath.hpp"
#include "platform/core/TemplateStore.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/PolygonCollider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "scenes/ExplosionTemplates.hpp"
#include "scenes/FieldLayout.hpp"
#include "scenes/Palette.hpp"
#include "shapes/Shape.hpp"
#include "state/CollisionLayers.hpp"

namespace scenes {

using platform::GameObject;
using platform::Sprite;
using platform::Vec2;

namespace {

constexpr float kHalf = FieldLayout::kSmallShape * 0.5f;
constexpr float kBorder = 0.035f;
// The label keeps this far inside a shape's outline: the border and a margin.
constexpr float kInset = kBorder + 0.012f;
constexpr float kLabelMax = 0.2f;  // largest capital height on a small shape

std::vector<Vec2> circlePoints(float r, int n = 20) {
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * i / n;
    pts.push_back({r * platform::SimMath::cos(a), r * platform::SimMath::sin(a)});
  }
  return pts;
}

std::unique_ptr<GameObject> label() {
  auto o = std::make_unique<GameObject>("ShapeText");
  auto& t = o->addComponent<platform::TextMesh>();
  t.height = FieldLayout::kLabelHeight;
  t.color = Palette::kLabelDark;
  o->setLocalPosition({0.0f, 0.0f, -0.01f});
  return o;
}

std::unique_ptr<GameObject> hitFlash(const Sprite& outline) {
  auto o = std::make_unique<GameObject>("onHitAnimation");
  auto& r = o->addComponent<platform::SpriteRenderer>();
  r.sprite = outline;
  r.sprite.border = 0.0f;
  r.color = {1.0f, 1.0f, 1.0f, 0.45f};
  r.sortingOrder = 3;
  auto& a = o->addComponent<platform::Animator>();
  a.clip = platform::Animator::Clip::Pulse;
  a.duration = game::Shape::kHitFlashSeconds;
  a.peakScale = 1.15f;
  a.setEnabled(false);
  o->setLocalScale({0.0f, 0.0f, 0.0f});
  return o;
}

struct Spec {
  const char* key;
  const char* tag;
  Sprite sprite;
  // Collider outline; empty for a circle collider of circleRadius.
  std::vector<Vec2> polygon;
  float circleRadius = 0.0f;
  // Where the hit-point label may go: the shape's inner area (ShapeLabel).
  game::ShapeLabel::Area labelArea = game::ShapeLabel::Area::Box;
  Vec2 labelAt{0.0f, 0.0f};
  Vec2 labelHalf{kHalf - kInset, kHalf - kInset};
  Vec2 labelLegs{1.0f, 1.0f};
  float labelMax = kLabelMax;
  float removeDelay = game::Shape::kRemoveDelay;
  bool animated = true;
};

std::unique_ptr<GameObject> build(const Spec& s) {
  auto o = std::make_unique<GameObject>(s.key);
  // Every line brings a dozen shapes; each hit or danger clears some.
  o->setRecyclesInstances(true);
  o->setTag(s.tag);
  o->setLayer(game::CollisionLayers::kShapeLayer);
  auto& body = o->addComponent<platform::Rigidbody2D>();
  body.bodyType = platform::Rigidbody2D::BodyType::Kinematic;
  if (!s.polygon.empty()) {
    o->addComponent<platform::PolygonCollider2D>().points = s.polygon;
  } else {
    o->addComponent<platform::CircleCollider2D>().radius = s.circleRadius;
  }
  auto& r = o->addComponent<platform::SpriteRenderer>();
  r.sprite = s.sprite;
  r.sortingOrder = 1;
  if (s.animated) {
    auto& a = o->addComponent<platform::Animator>();
    a.clip = platform::Animator::Clip::ShrinkFade;
    a.duration = s.removeDelay * 0.6f;
    a.peakScale = 1.15f;
    a.setEnabled(false);
  }
  o->addComponent<game::Shape>();
  auto& fit = o->addComponent<game::ShapeLabel>();
  fit.area = s.labelArea;
  fit.at = s.labelAt;
  fit.half = s.labelHalf;
  fit.legs = s.labelLegs;
  fit.maxHeight = s.labelMax;
  o->addChild(label());
  o->addChild(hitFlash(s.sprite));
  return o;
}

std::vector<Vec2> triangle(int corner) {
  // Right triangles filling a cell, the right angle in each of the corners.
  const Vec2 c[4] = {{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}};
  return {c[corner], c[(corner + 1) % 4], c[(corner + 3) % 4]};
}

std::vector<Vec2> ccw(std::vector<Vec2> pts) {
  float area = 0.0f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0.0f) std::reverse(pts.begin(), pts.end());
  return pts;
}

// Convex parts of a power-up's icon, in a unit box (scaled by the caller).
std::vector<std::vector<Vec2>> iconParts(const std::string& key) {
  if (key == "powerBall")  // a lightning bolt
    return {ccw({{0.22f, 0.5f}, {-0.32f, -0.06f}, {0.1f, -0.06f}}),
            ccw({{-0.1f, 0.06f}, {0.32f, 0.06f}, {-0.22f, -0.5f}})};
  if (key == "speed")  // fast forward
    return {ccw({{-0.48f, -0.38f}, {0.02f, 0.0f}, {-0.48f, 0.38f}}),
            ccw({{-0.02f, -0.38f}, {0.48f, 0.0f}, {-0.02f, 0.38f}})};
  // A snowflake: three crossing bars.
  std::vector<std::vector<Vec2>> bars;
  for (float deg : {90.0f, 30.0f, 150.0f}) {
    const float a = deg * std::numbers::pi_v<float> / 180.0f;
    const Vec2 along{0.5f * std::cos(a), 0.5f * std::sin(a)};
    const Vec2 across{-0.07f * std::sin(a), 0.07f * std::cos(a)};
    bars.push_back(
        ccw({along + across, along * -1.0f + across, along * -1.0f - across, along - across}));
  }
  return bars;
}

// A power-up's look beyond its disc: a white ring around it and its icon, in
// the colour that reads on the disc.
void powerUpDress(GameObject& o, const std::string& key, platform::Color fill) {
  auto ring = std::make_unique<GameObject>("ring");
  auto& rr = ring->addComponent<platform::SpriteRenderer>();
  rr.sprite = Sprite::circle("ring", kHalf * 0.98f, 0.0f);
  rr.color = {1.0f, 1.0f, 1.0f, 0.95f};
  rr.sortingOrder = 0;
  ring->setLocalPosition({0.0f, 0.0f, 0.005f});
  o.addChild(std::move(ring));
  const float size = kHalf * 0.62f;
  int n = 0;
  for (const auto& part : iconParts(key)) {
    std::vector<Vec2> pts;
    for (Vec2 p : part) pts.push_back(p * size);
    auto piece = std::make_unique<GameObject>("icon" + std::to_string(n++));
    auto& ir = piece->addComponent<platform::SpriteRenderer>();
    ir.sprite = Sprite::polygon("icon", pts);
    ir.color = game::ShapeLabel::labelFor(fill);
    ir.sortingOrder = 2;
    piece->setLocalPosition({0.0f, kHalf * 0.36f, -0.005f});
    o.addChild(std::move(piece));
  }
}

// A label in a circle of radius r.
Spec round(Spec spec, float r) {
  spec.labelArea = game::ShapeLabel::Area::Circle;
  spec.labelHalf = {r, r};
  return spec;
}

// Every shape's outline, picture and label area, in the order they are stored.
std::vector<Spec> shapeSpecs() {
  const float h = kHalf;
  const std::vector<Vec2> square = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  const float bh = FieldLayout::kBigShape * 0.5f;
  const std::vector<Vec2> bigSquare = {{-bh, -bh}, {bh, -bh}, {bh, bh}, {-bh, bh}};
  const float d = h * 1.12f;
  const std::vector<Vec2> diamond = {{0, -d}, {d, 0}, {0, d}, {-d, 0}};

  std::vector<Spec> specs;
  specs.push_back(
      {"Square", "shape", Sprite::roundedBox("square", {2 * h, 2 * h}, 0.05f, kBorder), square});
  specs.push_back({"SquareMoney", "money",
                   Sprite::roundedBox("money", {2 * h, 2 * h}, 0.05f, kBorder), square});
  specs.push_back({"Circle", "circle", Sprite::circle("circle", h, kBorder), {}, h});
  using Area = game::ShapeLabel::Area;
  specs.push_back(round(
      {"normalCircle", "shape", Sprite::circle("normalCircle", h, kBorder), circlePoints(h, 16)},
      h - kInset));
  Spec diamondSpec{"Diamond", "shape", Sprite::polygon("diamond", diamond, kBorder), diamond};
  diamondSpec.labelArea = Area::Diamond;
  diamondSpec.labelHalf = {d - kInset * 1.4142f, 0.0f};
  specs.push_back(diamondSpec);
  // Pentagon and hexagon: the circle inside them (the apothem).
  const float r5 = h * 1.08f * std::cos(std::numbers::pi_v<float> / 5.0f);
  const float r6 = h * 1.08f * std::cos(std::numbers::pi_v<float> / 6.0f);
  specs.push_back(
      round({"Pentagon", "shape", Sprite::regular("pentagon", 5, h * 1.08f, 90.0f, kBorder),
             Sprite::regular("", 5, h * 1.08f, 90.0f).points},
            r5 - kInset));
  specs.push_back(
      round({"Hexagon", "shape", Sprite::regular("hexagon", 6, h * 1.08f, 0.0f, kBorder),
             Sprite::regular("", 6, h * 1.08f, 0.0f).points},
            r6 - kInset));
  static const char* const kTriangles[4] = {"Triangle1", "Triangle2", "Triangle3", "Triangle4"};
  for (int i = 0; i < 4; ++i) {
    const auto pts = ccw(triangle(i));
    Spec t{kTriangles[i], "shape", Sprite::polygon(kTriangles[i], pts, kBorder), pts};
    // The label sits in the right angle, the box of the largest area there:
    // its far corner on the long side.
    const Vec2 corner = triangle(i)[0];
    const Vec2 inward{corner.x < 0.0f ? 1.0f : -1.0f, corner.y < 0.0f ? 1.0f : -1.0f};
    t.labelArea = Area::Corner;
    t.labelLegs = inward;
    t.labelAt = corner + inward * kInset;
    t.labelHalf = {2.0f * h - 2.0f * kInset - kInset * 1.4142f, 0.0f};
    specs.push_back(t);
  }
  Spec large{"LargeSquare", "Large",
             Sprite::roundedBox("largeSquare", {2 * bh, 2 * bh}, 0.1f, 0.05f), bigSquare};
  large.labelHalf = {bh - 0.09f, bh - 0.09f};
  large.labelMax = 0.46f;
  large.removeDelay = game::Shape::kLargeRemoveDelay;
  specs.push_back(large);
  Spec largeCircle{"LargeCircle", "Large", Sprite::circle("largeCircle", bh, 0.05f),
                   circlePoints(bh, 24)};
  largeCircle = round(largeCircle, bh - 0.09f);
  largeCircle.labelMax = 0.46f;
  largeCircle.removeDelay = game::Shape::kLargeRemoveDelay;
  specs.push_back(largeCircle);
  // Power-ups: a round token with its own colour and effect.
  struct PowerUp {
    const char* key;
    const char* tag;
  };
  for (const PowerUp& u : {PowerUp{"powerBall", "powerball"}, PowerUp{"freeze", "freeze"},
                           PowerUp{"speed", "speed"}}) {
    // A disc inside a white ring; the icon above, the number below.
    Spec p{u.key, u.tag, Sprite::circle(u.key, h * 0.8f, 0.0f), {}, h * 0.95f};
    p.animated = false;
    p.labelAt = {0.0f, -h * 0.4f};
    p.labelHalf = {h * 0.56f, h * 0.25f};
    specs.push_back(p);
  }

  return specs;
}

// What some shapes carry besides their outline and number: the money square
// its coin, the circle its ball, the power-ups their colour, icon and burst.
void dress(platform::TemplateStore& store, GameObject& o, const std::string& key) {
  const float h = kHalf;
  auto* shape = o.getComponent<game::Shape>();
  auto* r = o.getComponent<platform::SpriteRenderer>();
  if (key == "SquareMoney") {
    // The coin above, the number below: apart, so both read.
    auto coin = std::make_unique<GameObject>("coin");
    auto& cr = coin->addComponent<platform::SpriteRenderer>();
    cr.sprite = Sprite::circle("coin", h * 0.26f, 0.016f);
    cr.color = platform::Color::rgb255(255, 214, 64);
    cr.sortingOrder = 2;
    coin->setLocalPosition({0.0f, h * 0.56f, -0.005f});
    o.addChild(std::move(coin));
    auto* fit = o.getComponent<game::ShapeLabel>();
    fit->at = {0.0f, -h * 0.26f};
    fit->half = {h - kInset, h * 0.4f};
  } else if (key == "Circle") {
    auto ball = std::make_unique<GameObject>("ball");
    auto& br = ball->addComponent<platform::SpriteRenderer>();
    // The ball low, the number above it, a clear gap between: a digit's
    // curves run past its capital height, and touching, the two read as one.
    br.sprite = Sprite::circle("ballInside", FieldLayout::kBallRadius * 0.75f, 0.02f);
    br.sortingOrder = 2;
    ball->setLocalPosition({0.0f, -h * 0.47f, -0.005f});
    o.addChild(std::move(ball));
    auto* fit = o.getComponent<game::ShapeLabel>();
    fit->at = {0.0f, h * 0.32f};
    fit->half = {h * 0.58f, h * 0.32f};
  } else if (key == "powerBall" || key == "freeze" || key == "speed") {
    const char* effect = key == "powerBall" ? "explosionPower"
                         : key == "freeze"  ? "explosionFreeze"
                                            : "explosionSpeed";
    shape->explosion = store.find(effect);
    r->color = key == "powerBall" ? platform::Color::rgb255(255, 70, 60)
               : key == "freeze"  ? platform::Color::rgb255(80, 170, 255)
                                  : platform::Color::rgb255(255, 220, 40);
    powerUpDress(o, key, r->color);
  }
}

}  // namespace

void ShapeTemplates::ensure(platform::TemplateStore& store) {
  if (store.find("Square")) return;
  ExplosionTemplates::ensure(store);
  for (const Spec& s : shapeSpecs()) {
    auto o = build(s);
    const std::string key = s.key;
    dress(store, *o, key);
    store.add(std::move(o), key);
  }
}

platform::GameObject* ShapeTemplates::get(platform::TemplateStore& store, std::string_view key) {
  ensure(store);
  return store.find(key);
}

}  // namespace scenes
