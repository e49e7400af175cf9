#include <gtest/gtest.h>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Routine.hpp"

using platform::Engine;
using platform::Routine;
using platform::wait;

namespace {

class Ticker : public platform::ComponentBase<Ticker> {
 public:
  std::vector<float>* stamps = nullptr;
  Routine run(float seconds, int times) {
    for (int i = 0; i < times; ++i) {
      stamps->push_back(engine().time().time());
      co_await wait(seconds);
    }
    stamps->push_back(-1.0f);  // finished
  }
  Routine chain() {
    co_await wait(0.5f);
    startRoutine(run(0.25f, 1));
  }
};

struct RoutineFixture : ::testing::Test {
  Engine engine;
  std::vector<float> stamps;
  Ticker* ticker = nullptr;
  void SetUp() override {
    engine.scenes().registerScene(0, [this](Engine& e) {
      ticker = &e.createObject("t").addComponent<Ticker>();
      ticker->stamps = &stamps;
    });
    engine.scenes().registerScene(1, [](Engine&) {});
    engine.loadSceneNow(0);
  }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
};

}  // namespace

TEST_F(RoutineFixture, FirstStepRunsAtOnceAndWaitsAreInGameTime) {
  ticker->startRoutine(ticker->run(1.0f, 2));
  ASSERT_EQ(stamps.size(), 1u);  // ran up to its first wait at once
  frames(9);
  EXPECT_EQ(stamps.size(), 1u);
  frames(1);  // clock reaches 1.0
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_NEAR(stamps[1], 1.0f, 1e-4f);
  frames(10);
  EXPECT_EQ(stamps.back(), -1.0f);
  EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(RoutineFixture, StandsStillAtTimeScaleZero) {
  ticker->startRoutine(ticker->run(0.5f, 2));
  engine.time().setTimeScale(0.0f);
  frames(100);
  EXPECT_EQ(stamps.size(), 1u);
  engine.time().setTimeScale(1.0f);
  frames(5);
  EXPECT_EQ(stamps.size(), 2u);
}

TEST_F(RoutineFixture, EndsWithItsObjectAndAtASceneLoad) {
  ticker->startRoutine(ticker->run(0.5f, 100));
  engine.destroy(ticker->gameObject());
  frames(20);
  EXPECT_EQ(stamps.size(), 1u);
  EXPECT_EQ(engine.routines().size(), 0u);

  engine.loadSceneNow(0);
  ticker->startRoutine(ticker->run(0.5f, 100));
  engine.scenes().load(1);
  frames(20);
  EXPECT_EQ(stamps.size(), 2u);
  EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(RoutineFixture, RoutineStartedByARoutineRunsItsFirstStepAtOnce) {
  ticker->startRoutine(ticker->chain());
  frames(5);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_NEAR(stamps[0], 0.5f, 1e-4f);
  frames(3);
  EXPECT_EQ(stamps.back(), -1.0f);
}
