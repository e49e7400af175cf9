/*
 * Checks when a falling object breaks up, where its pieces appear and how many there are. Each
 * test builds a bare Engine, adds the object through faller and runs frames by hand, the first
 * being the start step. The break-up comes either from landing on ground or from a direct explode
 * call, after which pieces gathers the results from the engine's root objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/physics3d/BoxCollider3D.hpp"
#include "platform/physics3d/Rigidbody3D.hpp"
#include "run/Explosion.hpp"

using game::Explosion;
using platform::Engine;
using platform::GameObject;
using platform::Vec3;

namespace {

// Searches root objects alone; the returned pointers are borrowed and end with the engine.
std::vector<GameObject*> pieces(Engine& e) {
  std::vector<GameObject*> found;
  for (const auto& root : e.roots())
    if (root->name() == "Cube") found.push_back(root.get());
  return found;
}

// A falling object that breaks up on touching ground below it.
Explosion& faller(Engine& e, Vec3 at) {
  GameObject& o = e.createObject("block");
  o.setPosition(at);
  o.addComponent<platform::BoxCollider3D>().isTrigger = true;
  o.addComponent<platform::Rigidbody3D>();
  return o.addComponent<Explosion>();
}

GameObject& ground(Engine& e, const char* name, const char* tag) {
  GameObject& g = e.createObject(name);
  g.setTag(tag);
  // A box 1 high centred at -0.5 has its top face at y = 0.
  g.setPosition({0, -0.5f, 0});
  g.addComponent<platform::BoxCollider3D>().size = {20, 1, 20};
  return g;
}

}  // namespace

TEST(Explosion, BreaksOnlyOnAnObjectNamedFloorWhateverItsTag) {
  struct Case {
    const char* name;
    const char* tag;
    bool explodes;
  };
  // The second row carries the word as its tag instead of its name, so matching by tag would fail
  // both rows.
  const Case cases[] = {{"Floor", "Untagged", true}, {"Ground", "Floor", false}};
  for (const Case& c : cases) {
    Engine e;
    Explosion& x = faller(e, {0, 1.0f, 0});
    ground(e, c.name, c.tag);
    for (int i = 0; i < 60; ++i) e.frame(0.02f);  // over a metre of fall
    EXPECT_EQ(x.gameObject().activeSelf(), !c.explodes) << c.name;
    EXPECT_EQ(pieces(e).size(), c.explodes ? 125u : 0u) << c.name;
  }
}

TEST(Explosion, PiecesFormABlockAroundThePositionAndAreBlownOutward) {
  Engine e;
  Explosion& x = faller(e, {1, 2, 3});
  x.gameObject().getComponent<platform::Rigidbody3D>()->useGravity = false;
  e.frame(0.0f);  // start step
  x.explode();
  EXPECT_FALSE(x.gameObject().activeSelf());
  const std::vector<GameObject*> made = pieces(e);
  ASSERT_EQ(made.size(), 125u);
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (GameObject* p : made) {
    const Vec3 d = p->position() - Vec3{1, 2, 3};
    lo = {std::min(lo.x, d.x), std::min(lo.y, d.y), std::min(lo.z, d.z)};
    hi = {std::max(hi.x, d.x), std::max(hi.y, d.y), std::max(hi.z, d.z)};
    EXPECT_EQ(p->localScale(), (Vec3{0.2f, 0.2f, 0.2f}));
    auto* body = p->getComponent<platform::Rigidbody3D>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 0.2f);
    EXPECT_NE(p->getComponent<platform::BoxCollider3D>(), nullptr);
  }
  // Five positions 0.2 apart run from -0.5 to -0.5 + 4 * 0.2 = 0.3, so they are not symmetric
  // about the object.
  for (float v : {lo.x, lo.y, lo.z}) EXPECT_NEAR(v, -0.5f, 1e-5f);
  for (float v : {hi.x, hi.y, hi.z}) EXPECT_NEAR(v, 0.3f, 1e-5f);

  // Every piece moves away from a point 0.4 below the centre (pieces start in
  // the first frame and step from the second).
  e.frame(0.02f);
  e.frame(0.02f);
  const Vec3 from{1, 2 - 0.4f, 3};
  for (GameObject* p : pieces(e)) {
    const Vec3 d = p->position() - from;
    const Vec3 v = p->getComponent<platform::Rigidbody3D>()->velocity;
    // A positive dot product means the velocity lies within 90 degrees of straight away from that
    // point.
    EXPECT_GT(d.x * v.x + d.y * v.y + d.z * v.z, 0.0f);
  }
  for (int i = 0; i < 100; ++i) e.frame(0.02f);
  EXPECT_EQ(pieces(e).size(), 125u) << "nothing removes the pieces";
}

TEST(Explosion, PieceCountIsTheCubeOfThePiecesInARow) {
  // 2 in a row gives 2 * 2 * 2 = 8, while -3 must give none.
  const std::pair<int, std::size_t> cases[] = {{5, 125}, {2, 8}, {1, 1}, {0, 0}, {-3, 0}};
  for (const auto& [inRow, count] : cases) {
    Engine e;
    Explosion& x = faller(e, {});
    x.cubesInRow = inRow;
    e.frame(0.0f);
    x.explode();
    EXPECT_EQ(pieces(e).size(), count) << inRow;
  }
}
