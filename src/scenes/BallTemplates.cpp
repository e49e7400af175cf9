/*
 * Builds the ball objects that are later copied into play and keeps them in a TemplateStore under
 * their names. The first request for a ball or power ball makes the whole set through ensure();
 * later ones only look up a name. makeBall() assembles each object from its skin number, and the
 * power flag changes its size and adds the ring.
 */
#include "scenes/BallTemplates.hpp"

#include <memory>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/TemplateStore.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/Trail.hpp"
#include "scenes/FieldLayout.hpp"
#include "scenes/Palette.hpp"
#include "shooting/BallMovement.hpp"
#include "state/CollisionLayers.hpp"
#include "state/SkinKeys.hpp"

namespace scenes {

using platform::GameObject;
using platform::Sprite;

namespace {

Sprite skinSprite(bool diamond, float r) {
  if (!diamond) return Sprite::circle("ball", r, r * 0.22f);
  // The points reach 1.25 r from the centre, a little past the circle collider of radius r that
  // round and diamond skins share.
  const float d = r * 1.25f;
  return Sprite::polygon("diamond", {{0, -d}, {d, 0}, {0, d}, {-d, 0}}, r * 0.22f);
}

std::unique_ptr<GameObject> makeBall(const std::string& name, int skin, bool power) {
  // The skin number holds both shape and colour: 13 is a diamond in colour 3, and 3 is round in
  // the same colour.
  const bool diamond = skin >= 10;
  const platform::Color color = Palette::ballColors()[skin % 10];
  // The collider, sprite, streak and ring are all sized from r, so a power ball grows by 1.3 as a
  // whole.
  const float r = FieldLayout::kBallRadius * (power ? 1.3f : 1.0f);
  auto o = std::make_unique<GameObject>(name);
  o->setTag("ball");
  // A busy run fires and collects dozens of balls a second.
  o->setRecyclesInstances(true);
  o->setLayer(game::CollisionLayers::kBallLayer);
  auto& body = o->addComponent<platform::Rigidbody2D>();
  body.bodyType = platform::Rigidbody2D::BodyType::Dynamic;
  body.gravityScale = 0.0f;
  body.sweptCircle = true;
  o->addComponent<platform::CircleCollider2D>().radius = r;
  auto& look = o->addComponent<platform::SpriteRenderer>();
  look.sprite = skinSprite(diamond, r);
  look.color = color;
  // The ball at 6 is drawn over its ring at 5 and its streak at 4.
  look.sortingOrder = 6;
  o->addComponent<game::BallMovement>().type = game::BallMovement::kMainBall;
  // A short fading streak behind the ball sells its speed.
  auto& streak = o->addComponent<platform::LineRenderer>();
  streak.width = r * 1.4f;
  // The streak keeps the skin's colour and only its alpha falls, from 0.35 to 0.
  streak.startColor = platform::Color{color.r, color.g, color.b, 0.35f};
  streak.endColor = platform::Color{color.r, color.g, color.b, 0.0f};
  streak.sortingOrder = 4;
  o->addComponent<platform::Trail>().seconds = 0.06f;
  if (power) {
    // A hot ring around the skin's colour: clearly not a normal ball.
    auto glow = std::make_unique<GameObject>("glow");
    auto& g = glow->addComponent<platform::SpriteRenderer>();
    g.sprite = Sprite::circle("glow", r * 1.75f, r * 0.35f);
    g.color = platform::Color::rgb255(255, 120, 30, 200);
    g.sortingOrder = 5;
    glow->setLocalPosition({0, 0, 0.01f});
    o->addChild(std::move(glow));
  }
  return o;
}

}  // namespace

void BallTemplates::ensure(platform::TemplateStore& store) {
  // The first key stands for the whole set, since the loop below adds every ball and power ball in
  // one go. Adding just some of them elsewhere would make this check skip the rest.
  if (store.find(game::SkinKeys::kBallKeys[0])) return;
  for (int i = 0; i < kSkins; ++i) {
    const std::string name = game::SkinKeys::kBallKeys[i];
    store.add(makeBall(name, i, false));
    // powerBall() finds the template by this same "power_" prefix, so the two must change
    // together.
    store.add(makeBall("power_" + name, i, true));
  }
}

// skin indexes the key table directly and must be from 0 to kSkins - 1.
platform::GameObject* BallTemplates::ball(platform::TemplateStore& store, int skin) {
  ensure(store);
  return store.find(game::SkinKeys::kBallKeys[skin]);
}

platform::GameObject* BallTemplates::powerBall(platform::TemplateStore& store, int skin) {
  ensure(store);
  return store.find(std::string("power_") + game::SkinKeys::kBallKeys[skin]);
}

}  // namespace scenes
