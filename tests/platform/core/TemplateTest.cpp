/*
 * Exercises how an engine turns a stored GameObject template into live instances. Plain templates
 * are tested for deep copies: edits to one instance reach neither its siblings nor the template,
 * while template edits show in later copies. Recycling templates are tested for reuse of a
 * destroyed instance's storage and for copies made ahead by prefill. Instances wake inside
 * instantiate, but start and the effects of destroy are checked only after engine.frame, so the
 * order of those calls matters. A log owned by the fixture carries the counts across component
 * lives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"

using platform::Engine;
using platform::GameObject;

namespace {

class Counter : public platform::ComponentBase<Counter> {
 public:
  int value = 0;
  int awakes = 0;
  void awake() override { ++awakes; }
};

}  // namespace

TEST(Templates, CopiesAreDeepAndIndependentButShowLaterTemplateChanges) {
  Engine engine;
  auto tmpl = std::make_unique<GameObject>("Circle");
  tmpl->setTag("circle");
  tmpl->addComponent<Counter>().value = 3;
  auto ball = std::make_unique<GameObject>("ball");
  ball->setLocalScale({0.5f, 0.5f, 1});
  tmpl->addChild(std::move(ball));
  GameObject& stored = engine.templates().add(std::move(tmpl));
  EXPECT_EQ(stored.getComponent<Counter>()->awakes, 0);  // templates never wake

  GameObject& a = engine.instantiate(stored);
  GameObject& b = engine.instantiate(stored);
  // The copy begins with the template's count of 0, and its own awake adds one before any frame
  // runs.
  EXPECT_EQ(a.getComponent<Counter>()->awakes, 1);
  a.getComponent<Counter>()->value = 10;
  a.find("ball")->setLocalScale({2, 2, 1});
  EXPECT_EQ(b.getComponent<Counter>()->value, 3);
  EXPECT_EQ(b.find("ball")->localScale().x, 0.5f);
  EXPECT_EQ(b.tag(), "circle");

  // A change of the template shows in every later copy, not in earlier ones.
  stored.find("ball")->setLocalScale({0.7f, 0.7f, 1});
  stored.getComponent<Counter>()->value = 5;
  GameObject& c = engine.instantiate(stored);
  EXPECT_EQ(c.find("ball")->localScale().x, 0.7f);
  EXPECT_EQ(c.getComponent<Counter>()->value, 5);
  EXPECT_EQ(b.getComponent<Counter>()->value, 3);
  EXPECT_EQ(engine.templates().find("Circle"), &stored);
}

namespace {

// Counts its steps in the game-wide way a test can read: through pointers
// the test owns, since the component itself is renewed.
struct StepLog {
  int awakes = 0, starts = 0, ends = 0;
  std::vector<const GameObject*> madeAhead;  // objects whose Stepper reserved
};

class Stepper : public platform::ComponentBase<Stepper> {
 public:
  // Copied along with the component, so instances report to the same log as their template. It
  // must be set before any hook runs, since only the destructor checks it for null.
  StepLog* log = nullptr;
  int value = 0;
  std::vector<int> history;  // state of one life
  Stepper() = default;
  Stepper(const Stepper&) = default;
  ~Stepper() override {
    // Templates and copies still waiting on the shelf were never awoken, so destroying them adds
    // nothing to ends.
    if (log && awoken()) ++log->ends;
  }
  void reserveAhead() override { log->madeAhead.push_back(&gameObject()); }
  void awake() override { ++log->awakes; }
  void start() override { ++log->starts; }
};

class RecyclingTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().registerScene(0, [](Engine&) {});
    engine.loadSceneNow(0);
    auto t = std::make_unique<GameObject>("ball");
    t->setRecyclesInstances(true);
    t->setTag("ball");
    t->addComponent<Stepper>().log = &log;
    t->addChild(std::make_unique<GameObject>("glow"));
    tmpl = &engine.templates().add(std::move(t));
  }

  // Declared before engine so that it is destroyed after it: Steppers that die with the engine
  // still write to this log.
  StepLog log;
  Engine engine;
  // Not owned: the engine's template store holds the object.
  GameObject* tmpl = nullptr;
};

}  // namespace

TEST_F(RecyclingTemplates, ADestroyedInstanceComesBackAsAFreshCopyInItsOwnStorage) {
  GameObject& first = engine.instantiate(*tmpl);
  engine.frame(0.02f);
  auto handle = first.handle();
  first.setTag("changed");
  first.setPosition({3, 4, 0});
  first.getComponent<Stepper>()->value = 9;
  first.getComponent<Stepper>()->history = {1, 2, 3};
  engine.destroy(first);
  engine.frame(0.02f);
  EXPECT_EQ(handle.get(), nullptr) << "handles to the former life are dead";
  // Only the destructor raises ends, so the old Stepper is really gone although its GameObject's
  // storage is kept for reuse.
  EXPECT_EQ(log.ends, 1);

  tmpl->getComponent<Stepper>()->value = 5;  // a later change of the template shows
  GameObject& second = engine.instantiate(*tmpl);
  EXPECT_EQ(&second, &first) << "the same object, renewed";
  EXPECT_TRUE(second.activeSelf());
  EXPECT_EQ(second.tag(), "ball");
  EXPECT_EQ(second.position().x, 0.0f);
  EXPECT_EQ(second.getComponent<Stepper>()->value, 5);
  EXPECT_TRUE(second.getComponent<Stepper>()->history.empty());
  EXPECT_NE(second.find("glow"), nullptr);
  // One awake per life: two in total, though both lives share one address.
  EXPECT_EQ(log.awakes, 2);
  engine.frame(0.02f);
  EXPECT_EQ(log.starts, 2);
  EXPECT_NE(second.handle().get(), nullptr);
  EXPECT_EQ(engine.roots().back().get(), &second);
}

TEST_F(RecyclingTemplates, AnInstanceThatLostAChildIsNotReused) {
  GameObject& first = engine.instantiate(*tmpl);
  engine.frame(0.02f);
  engine.destroy(*first.find("glow"));
  engine.frame(0.02f);
  engine.destroy(first);
  engine.frame(0.02f);
  GameObject& second = engine.instantiate(*tmpl);
  EXPECT_NE(second.find("glow"), nullptr) << "a whole copy of the template";
  // Only the first instance's Stepper has ended: the glow child carries none, and the second
  // instance is still alive.
  EXPECT_EQ(log.ends, 1);
}

TEST_F(RecyclingTemplates, PrefilledCopiesAreHandedOutFirstAsFreshCopiesOfTheTemplateNow) {
  engine.prefill(*tmpl, 3);
  ASSERT_EQ(log.madeAhead.size(), 3u) << "each copy made ahead reserved";
  EXPECT_EQ(log.awakes, 0) << "made ahead, not woken";
  EXPECT_TRUE(engine.roots().empty()) << "nothing in the scene";
  // The number is a level to reach, not an amount to add: three are waiting, two are asked for, so
  // none are made.
  engine.prefill(*tmpl, 2);
  EXPECT_EQ(log.madeAhead.size(), 3u) << "a shelf that holds enough is left";

  tmpl->getComponent<Stepper>()->value = 7;  // changed after the copies were made
  std::vector<const GameObject*> handedOut;
  for (int i = 0; i < 3; ++i) {
    GameObject& o = engine.instantiate(*tmpl);
    handedOut.push_back(&o);
    EXPECT_TRUE(o.activeSelf());
    // The copies were made while the template's value was 0, so reading 7 shows they are brought
    // up to date when handed out.
    EXPECT_EQ(o.getComponent<Stepper>()->value, 7);
    EXPECT_NE(o.find("glow"), nullptr);
  }
  for (const GameObject* o : handedOut)
    EXPECT_NE(std::find(log.madeAhead.begin(), log.madeAhead.end(), o), log.madeAhead.end())
        << "a copy made ahead";
  EXPECT_EQ(log.awakes, 3);
  engine.frame(0.02f);
  EXPECT_EQ(log.starts, 3);
  // The shelf is empty: the next copy is made on demand.
  const GameObject& fourth = engine.instantiate(*tmpl);
  // The three earlier copies are still alive, so the fourth cannot share an address with them; its
  // absence also shows that reserveAhead did not run for it.
  EXPECT_EQ(std::find(log.madeAhead.begin(), log.madeAhead.end(), &fourth), log.madeAhead.end());
  EXPECT_EQ(log.awakes, 4);
}
