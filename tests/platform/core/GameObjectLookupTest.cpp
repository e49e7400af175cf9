/*
 * Checks how a GameObject finds components by type and children by path. A small class family
 * built on ComponentKind and ComponentBase gives the lookups something to tell apart: a component
 * must answer to its own class and its bases, but not to a sibling or a derived class. The tests
 * then ask the same through clones, const references and the child tree. Where several components
 * match, the one added first is the answer.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

using platform::Component;
using platform::ComponentBase;
using platform::ComponentKind;
using platform::GameObject;

namespace {

// A small family: an abstract base with two leaves, one of which has a child
// class of its own, and an unrelated component.
class Shooter : public ComponentKind<Shooter> {
 public:
  virtual int side() const = 0;
};
// The second template argument names the parent class, which places this class under Shooter for
// lookups.
class LeftShooter : public ComponentBase<LeftShooter, Shooter> {
 public:
  int side() const override { return -1; }
};
class RightShooter : public ComponentBase<RightShooter, Shooter> {
 public:
  int side() const override { return 1; }
};
// Derives from a component that can itself be added, so it must be found as RightShooter, while a
// plain RightShooter must not be found as this.
class FarRightShooter : public ComponentBase<FarRightShooter, RightShooter> {
 public:
  int side() const override { return 2; }
};
// Names no parent, so it stays outside the family and must never match a Shooter lookup.
class Other : public ComponentBase<Other> {};

// Whether getComponent<T> on a const object answers a pointer to const.
template <typename T>
constexpr bool answersConst =
    std::is_same_v<decltype(std::declval<const GameObject&>().getComponent<T>()), const T*>;

}  // namespace

TEST(GameObjectLookup, FindsAComponentByItsClassOrAnyBaseAndNothingElse) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas in the rows capture nothing.
    void (*add)(GameObject&);
    bool shooter, left, right, farRight, other;
  };
  const Case cases[] = {
      {"left", [](GameObject& o) { o.addComponent<LeftShooter>(); }, true, true, false, false,
       false},
      {"right", [](GameObject& o) { o.addComponent<RightShooter>(); }, true, false, true, false,
       false},
      {"far right", [](GameObject& o) { o.addComponent<FarRightShooter>(); }, true, false, true,
       true, false},
      {"other", [](GameObject& o) { o.addComponent<Other>(); }, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject o;
    c.add(o);
    EXPECT_EQ(o.getComponent<Shooter>() != nullptr, c.shooter);
    EXPECT_EQ(o.getComponent<LeftShooter>() != nullptr, c.left);
    EXPECT_EQ(o.getComponent<RightShooter>() != nullptr, c.right);
    EXPECT_EQ(o.getComponent<FarRightShooter>() != nullptr, c.farRight);
    EXPECT_EQ(o.getComponent<Other>() != nullptr, c.other);
    // Component is the common base, so it matches whichever class the row added.
    EXPECT_NE(o.getComponent<Component>(), nullptr);
    // A copy (as a template instance is made) keeps its class.
    auto copy = o.clone();
    EXPECT_EQ(copy->getComponent<FarRightShooter>() != nullptr, c.farRight);
    EXPECT_EQ(copy->getComponent<Shooter>() != nullptr, c.shooter);
  }
}

TEST(GameObjectLookup, AnswersTheFirstMatchInOrderAndTheSameObjectThroughConst) {
  GameObject o;
  // Added first so that the Shooter lookup has to pass over a component that doesn't match. The
  // far right one then comes before the left one and must win.
  o.addComponent<Other>();
  auto& right = o.addComponent<FarRightShooter>();
  o.addComponent<LeftShooter>();
  EXPECT_EQ(o.getComponent<Shooter>(), &right);
  // Called through the base pointer, 2 shows that the FarRightShooter override answered and not
  // the 1 it would inherit.
  EXPECT_EQ(o.getComponent<Shooter>()->side(), 2);

  const GameObject& view = o;
  static_assert(answersConst<Shooter>);
  EXPECT_EQ(view.getComponent<Shooter>(), &right);
  // componentAs tests one given component instead of searching: index 0 holds the Other, index 1
  // the far right shooter, which also counts as a RightShooter.
  EXPECT_EQ(platform::componentAs<LeftShooter>(o.components()[0].get()), nullptr);
  EXPECT_EQ(platform::componentAs<RightShooter>(o.components()[1].get()), &right);
}

TEST(GameObjectLookup, FindWalksNamedChildrenThroughConstAndNot) {
  GameObject root("root");
  auto panel = std::make_unique<GameObject>("panel");
  auto button = std::make_unique<GameObject>("button");
  button->addComponent<LeftShooter>();
  // The unique_ptr is empty after the move, so the returned reference is the way to reach the
  // button. It stays valid when the panel moves too, since only the owning pointer changes hands.
  GameObject& buttonRef = panel->addChild(std::move(button));
  root.addChild(std::move(panel));

  EXPECT_EQ(root.find("panel/button"), &buttonRef);
  const GameObject& view = root;
  static_assert(std::is_same_v<decltype(view.find("")), const GameObject*>);
  EXPECT_EQ(view.find("panel/button"), &buttonRef);
  // The panel exists, but a path that matches only in part answers nullptr and not the last object
  // reached.
  EXPECT_EQ(root.find("panel/missing"), nullptr);
  // An empty path finds nothing; it doesn't stand for the object itself.
  EXPECT_EQ(root.find(""), nullptr);
  // The button sits two levels down, so the search must go deeper than the direct children.
  EXPECT_EQ(root.getComponentInChildren<Shooter>(), buttonRef.getComponent<Shooter>());
  EXPECT_EQ(view.getComponentInChildren<RightShooter>(), nullptr);
}
