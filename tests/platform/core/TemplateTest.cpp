#include <gtest/gtest.h>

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
