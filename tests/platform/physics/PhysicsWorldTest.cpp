#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/PolygonCollider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"

using platform::Engine;
using platform::GameObject;
using platform::Rigidbody2D;

namespace {

// Counts contact begins by the other object's tag.
class ContactLog : public platform::ComponentBase<ContactLog> {
 public:
  std::vector<std::string> tags;
  void onCollisionEnter(const platform::Collision& c) override {
    tags.push_back(c.gameObject()->tag());
  }
};

// Moves its object down by its transform each frame, as shapes do.
class Descend : public platform::ComponentBase<Descend> {
 public:
  float speed = 1.0f;
  void update() override {
    auto p = gameObject().position();
    gameObject().setPosition({p.x, p.y - speed * engine().time().deltaTime(), 0});
  }
};

GameObject& staticBox(Engine& e, const char* tag, platform::Vec2 at, platform::Vec2 size,
                      bool trigger, int layer = 0) {
  GameObject& o = e.createObject(tag);
  o.setTag(tag);
  o.setLayer(layer);
  o.setPosition({at.x, at.y, 0});
  o.addComponent<Rigidbody2D>().bodyType = Rigidbody2D::BodyType::Static;
  auto& c = o.addComponent<platform::BoxCollider2D>();
  c.size = size;
  c.isTrigger = trigger;
  o.addComponent<ContactLog>();
  return o;
}

GameObject& kinematicBox(Engine& e, platform::Vec2 at) {
  GameObject& o = e.createObject("shape");
  o.setTag("shape");
  o.setPosition({at.x, at.y, 0});
  o.addComponent<Rigidbody2D>().bodyType = Rigidbody2D::BodyType::Kinematic;
  o.addComponent<platform::BoxCollider2D>().size = {0.4f, 0.4f};
  o.addComponent<ContactLog>();
  o.addComponent<Descend>();
  return o;
}

}  // namespace

// Box2D makes no contacts between two non-dynamic bodies; a static trigger
// must still see a kinematic shape moved onto it by its transform.
TEST(PhysicsWorld, ShapeMovedByItsTransformTouchesTheDangerLine) {
  for (bool sleepFirst : {false, true}) {
    Engine engine;
    GameObject& line = staticBox(engine, "redLine", {0, -2}, {5, 0.05f}, true);
    GameObject& shape = kinematicBox(engine, {0.3f, 1});
    // Standing still long enough for bodies to fall asleep first.
    if (sleepFirst) {
      shape.getComponent<Descend>()->setEnabled(false);
      for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);
      shape.getComponent<Descend>()->setEnabled(true);
    }
    for (int i = 0; i < 240; ++i) engine.frame(1.0f / 60);
    EXPECT_LT(shape.position().y, -2.5f);
    EXPECT_EQ(line.getComponent<ContactLog>()->tags, std::vector<std::string>{"shape"})
        << "asleep first " << sleepFirst;
    EXPECT_EQ(shape.getComponent<ContactLog>()->tags, std::vector<std::string>{"redLine"})
        << "asleep first " << sleepFirst;
  }
}

// Outlines longer than one Box2D polygon stay solid: a round one becomes a
// true circle, any other convex pieces that cover it, and a shape of either
// kind switched off and on again leaves no fixture behind.
TEST(PhysicsWorld, LongOutlinesAreSolid) {
  struct Case {
    const char* name;
    int points;
    float rx, ry;  // an ellipse of points; equal radii make a circle
    bool circle;
  };
  for (const Case c :
       {Case{"circle", 16, 0.21f, 0.21f, true}, Case{"big circle", 24, 0.67f, 0.67f, true},
        Case{"oval", 12, 0.5f, 0.3f, false}, Case{"long oval", 30, 0.6f, 0.2f, false}}) {
    SCOPED_TRACE(c.name);
    Engine engine;
    GameObject& o = engine.createObject("shape");
    o.setPosition({1.0f, 2.0f, 0.0f});
    o.addComponent<Rigidbody2D>().bodyType = Rigidbody2D::BodyType::Kinematic;
    auto& poly = o.addComponent<platform::PolygonCollider2D>();
    for (int i = 0; i < c.points; ++i) {
      const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / c.points;
      poly.points.push_back({c.rx * std::cos(a), c.ry * std::sin(a)});
    }
    engine.frame(1.0f / 50);
    auto fixtures = [&] {
      std::vector<b2Fixture*> out;
      for (b2Body* b = engine.physics().world().GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) out.push_back(f);
      return out;
    };
    const auto made = fixtures();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.size() == 1 && made[0]->GetType() == b2Shape::e_circle, c.circle);
    // Points well inside the outline are inside a fixture, points just
    // outside it are in none.
    for (int i = 0; i < 36; ++i) {
      const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 36;
      for (const float k : {0.0f, 0.5f, 0.9f, 1.1f}) {
        const b2Vec2 p(1.0f + k * c.rx * std::cos(a), 2.0f + k * c.ry * std::sin(a));
        bool inside = false;
        for (b2Fixture* f : made) inside = inside || f->TestPoint(p);
        EXPECT_EQ(inside, k < 1.0f) << "at " << k << " of the outline, " << i * 10 << " deg";
      }
    }
    poly.setEnabled(false);
    engine.frame(1.0f / 50);
    EXPECT_TRUE(fixtures().empty());
    poly.setEnabled(true);
    engine.frame(1.0f / 50);
    EXPECT_EQ(fixtures().size(), made.size());
  }
}

// Physics steps at 50 Hz, the screen at 60: a ball's pose stands still one
// frame in six, but it is drawn between its last two steps, so the drawn
// ball moves the same distance every frame. A ball put somewhere is drawn
// there at once, not slid from where it was.
TEST(PhysicsWorld, BodiesAreDrawnBetweenTheirLastTwoSteps) {
  Engine engine;
  GameObject& ball = engine.createObject("ball");
  ball.setPosition({0.0f, 0.0f, 0.0f});
  auto& rb = ball.addComponent<Rigidbody2D>();
  rb.sweptCircle = true;
  rb.gravityScale = 0.0f;
  ball.addComponent<platform::CircleCollider2D>().radius = 0.1f;
  rb.setVelocity({6.0f, 0.0f});
  const float frame = 1.0f / 60.0f;
  for (int i = 0; i < 6; ++i) engine.frame(frame);  // two poses from physics
  float drawnBefore = ball.drawPosition(engine.time().stepAlpha()).x;
  float poseBefore = ball.position().x;
  int poseStood = 0;
  for (int i = 0; i < 60; ++i) {
    engine.frame(frame);
    const float drawn = ball.drawPosition(engine.time().stepAlpha()).x;
    EXPECT_NEAR(drawn - drawnBefore, 6.0f * frame, 1e-3f) << "frame " << i;
    poseStood += ball.position().x == poseBefore;
    drawnBefore = drawn;
    poseBefore = ball.position().x;
  }
  EXPECT_EQ(poseStood, 10);  // what a plain draw would show
  ball.setPosition({-1.0f, 2.0f, 0.0f});
  EXPECT_EQ(ball.drawPosition(engine.time().stepAlpha()).x, -1.0f);
  engine.frame(frame);
  engine.frame(frame);
  const platform::Vec3 drawn = ball.drawPosition(engine.time().stepAlpha());
  EXPECT_GE(drawn.x, -1.0f);
  EXPECT_LT(drawn.x, -1.0f + 6.0f * 3.0f * frame);
}
