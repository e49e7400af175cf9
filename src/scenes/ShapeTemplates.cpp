#include "scenes/ShapeTemplates.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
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

std::vector<Vec2> circlePoints(float r, int n = 20) {
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * i / n;
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

std::unique_ptr<GameObject> label(float height, Vec2 at, float maxWidth) {
  auto o = std::make_unique<GameObject>("ShapeText");
  auto& t = o->addComponent<platform::TextMesh>();
  t.height = height;
  t.maxWidth = maxWidth;
  t.color = Palette::kLabelDark;
  o->setLocalPosition({at.x, at.y, -0.01f});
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
  float labelHeight = FieldLayout::kLabelHeight;
  Vec2 labelAt{0.0f, 0.0f};                            // local position of the hit-point label
  float labelWidth = FieldLayout::kSmallShape * 0.8f;  // widest the label may be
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
  o->addChild(label(s.labelHeight, s.labelAt, s.labelWidth));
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

}  // namespace

void ShapeTemplates::ensure(platform::TemplateStore& store) {
  if (store.find("Square")) return;
  ExplosionTemplates::ensure(store);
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
  specs.push_back(
      {"normalCircle", "shape", Sprite::circle("normalCircle", h, kBorder), circlePoints(h, 16)});
  specs.push_back({"Diamond", "shape", Sprite::polygon("diamond", diamond, kBorder), diamond});
  specs.push_back({"Pentagon", "shape", Sprite::regular("pentagon", 5, h * 1.08f, 90.0f, kBorder),
                   Sprite::regular("", 5, h * 1.08f, 90.0f).points});
  specs.push_back({"Hexagon", "shape", Sprite::regular("hexagon", 6, h * 1.08f, 0.0f, kBorder),
                   Sprite::regular("", 6, h * 1.08f, 0.0f).points});
  static const char* const kTriangles[4] = {"Triangle1", "Triangle2", "Triangle3", "Triangle4"};
  for (int i = 0; i < 4; ++i) {
    const auto pts = ccw(triangle(i));
    Spec t{kTriangles[i], "shape", Sprite::polygon(kTriangles[i], pts, kBorder), pts};
    // The label sits at the centroid, where a triangle has room for it.
    t.labelAt = (pts[0] + pts[1] + pts[2]) * (1.0f / 3.0f);
    t.labelHeight = FieldLayout::kLabelHeight * 0.8f;
    t.labelWidth = FieldLayout::kSmallShape * 0.45f;
    specs.push_back(t);
  }
  Spec large{"LargeSquare", "Large",
             Sprite::roundedBox("largeSquare", {2 * bh, 2 * bh}, 0.1f, 0.05f), bigSquare};
  large.labelHeight = 0.3f;
  large.labelWidth = FieldLayout::kBigShape * 0.8f;
  large.removeDelay = game::Shape::kLargeRemoveDelay;
  specs.push_back(large);
  Spec largeCircle{"LargeCircle", "Large", Sprite::circle("largeCircle", bh, 0.05f),
                   circlePoints(bh, 24)};
  largeCircle.labelHeight = 0.3f;
  largeCircle.labelWidth = FieldLayout::kBigShape * 0.8f;
  largeCircle.removeDelay = game::Shape::kLargeRemoveDelay;
  specs.push_back(largeCircle);
  // Power-ups: a round token with its own colour and effect.
  struct PowerUp {
    const char* key;
    const char* tag;
  };
  for (const PowerUp& u : {PowerUp{"powerBall", "powerball"}, PowerUp{"freeze", "freeze"},
                           PowerUp{"speed", "speed"}}) {
    Spec p{u.key, u.tag, Sprite::circle(u.key, h * 0.95f, 0.06f), {}, h * 0.95f};
    p.animated = false;
    specs.push_back(p);
  }

  for (const Spec& s : specs) {
    auto o = build(s);
    const std::string key = s.key;
    auto* shape = o->getComponent<game::Shape>();
    auto* r = o->getComponent<platform::SpriteRenderer>();
    if (key == "SquareMoney") {
      // A coin on the square.
      auto coin = std::make_unique<GameObject>("coin");
      auto& cr = coin->addComponent<platform::SpriteRenderer>();
      cr.sprite = Sprite::circle("coin", h * 0.42f, 0.025f);
      cr.color = platform::Color::rgb255(255, 214, 64);
      cr.sortingOrder = 2;
      coin->setLocalPosition({0.0f, 0.0f, -0.005f});
      o->addChild(std::move(coin));
      o->find("ShapeText")->setLocalPosition({0.0f, 0.0f, -0.02f});
    } else if (key == "Circle") {
      auto ball = std::make_unique<GameObject>("ball");
      auto& br = ball->addComponent<platform::SpriteRenderer>();
      br.sprite = Sprite::circle("ballInside", FieldLayout::kBallRadius, 0.02f);
      br.sortingOrder = 2;
      ball->setLocalPosition({0.0f, -0.1f, -0.005f});
      o->addChild(std::move(ball));
      o->find("ShapeText")->setLocalPosition({0.0f, 0.07f, -0.01f});
      o->find("ShapeText")->getComponent<platform::TextMesh>()->height = 0.12f;
    } else if (key == "powerBall" || key == "freeze" || key == "speed") {
      const char* effect = key == "powerBall" ? "explosionPower"
                           : key == "freeze"  ? "explosionFreeze"
                                              : "explosionSpeed";
      shape->explosion = store.find(effect);
      r->color = key == "powerBall" ? platform::Color::rgb255(255, 70, 60)
                 : key == "freeze"  ? platform::Color::rgb255(80, 170, 255)
                                    : platform::Color::rgb255(255, 220, 40);
      o->find("ShapeText")->getComponent<platform::TextMesh>()->color = platform::Color{1, 1, 1, 1};
    }
    store.add(std::move(o), key);
  }
}

platform::GameObject* ShapeTemplates::get(platform::TemplateStore& store, std::string_view key) {
  ensure(store);
  return store.find(key);
}

}  // namespace scenes
