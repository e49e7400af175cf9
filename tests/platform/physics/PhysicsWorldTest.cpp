#include <gtest/gtest.h>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/PhysicsWorld.hpp"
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
