/*
 * Runs coroutine routines inside a real engine and checks when their steps happen and when their
 * frames are freed. Ticker's routines write the game clock into a vector the fixture owns, so the
 * steps can still be counted after the component is gone. FrameGuard and the pool's inUse() count
 * follow the frames themselves. Scene 0 builds a fresh ticker and scene 1 is empty, so loading
 * scene 1 ends routines without replacing them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/RoutineFramePool.hpp"

using platform::Engine;
using platform::Routine;
using platform::wait;

namespace {

class Ticker : public platform::ComponentBase<Ticker> {
 public:
  std::vector<float>* stamps = nullptr;
  // Stamps before each wait and once at the end: run(1, 2) started at 0 leaves 0, 1 and, when the
  // clock reaches 2, -1.
  Routine run(float seconds, int times) {
    for (int i = 0; i < times; ++i) {
      stamps->push_back(engine().time().time());
      co_await wait(seconds);
    }
    stamps->push_back(-1.0f);  // finished
  }
  // The inner run stamps 0.5 as soon as it starts and -1 at 0.75.
  Routine chain() {
    co_await wait(0.5f);
    startRoutine(run(0.25f, 1));
  }
};

// Counts the end of the coroutine frame that holds it (a parameter copy lives
// in the frame from the call on, before the routine first runs).
struct FrameGuard {
  int* ended;
  explicit FrameGuard(int* e) : ended(e) {}
  // Emptying the source matters: the argument and the copy in the frame are both destroyed, and
  // only the frame's may count.
  FrameGuard(FrameGuard&& o) noexcept : ended(std::exchange(o.ended, nullptr)) {}
  ~FrameGuard() {
    if (ended) ++*ended;
  }
};

Routine waitLong(FrameGuard guard) {
  (void)guard;
  co_await wait(100.0f);
}

struct RoutineFixture : ::testing::Test {
  Engine engine;
  std::vector<float> stamps;
  // Not cleared when its object is destroyed; loading scene 0 points it at a new component.
  Ticker* ticker = nullptr;
  void SetUp() override {
    engine.scenes().registerScene(0, [this](Engine& e) {
      ticker = &e.createObject("t").addComponent<Ticker>();
      ticker->stamps = &stamps;
    });
    engine.scenes().registerScene(1, [](Engine&) {});
    engine.loadSceneNow(0);
  }
  // To move the clock further, raise n rather than dt: Time counts a long stall as only 0.1 s.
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
  // One stamp is left from the destroyed ticker, so 2 means the new routine took its first step
  // and no more.
  EXPECT_EQ(stamps.size(), 2u);
  EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(RoutineFixture, RoutineStartedByARoutineRunsItsFirstStepAtOnce) {
  ticker->startRoutine(ticker->chain());
  frames(5);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_NEAR(stamps[0], 0.5f, 1e-4f);
  // Eight frames in all bring the clock to 0.8, past the inner wait's end at 0.75.
  frames(3);
  EXPECT_EQ(stamps.back(), -1.0f);
}

TEST_F(RoutineFixture, EndingARoutineFreesItsFrameWhereverItStands) {
  // The count is static, shared by every engine in the process, so it is compared with its
  // starting value, not with zero.
  const std::size_t framesBefore = platform::RoutineFramePool::inUse();
  int ended = 0;
  { Routine unstarted = waitLong(FrameGuard(&ended)); }
  EXPECT_EQ(ended, 1) << "never started";
  Routine kept = waitLong(FrameGuard(&ended));
  kept = waitLong(FrameGuard(&ended));
  EXPECT_EQ(ended, 2) << "replaced by another";

  // The move hands the frame to the ticker; nothing ends here, so the count stays at 2.
  ticker->startRoutine(std::move(kept));
  EXPECT_EQ(ended, 2);
  engine.destroy(ticker->gameObject());
  frames(1);
  EXPECT_EQ(ended, 3) << "with its object";

  engine.loadSceneNow(0);
  ticker->startRoutine(waitLong(FrameGuard(&ended)));
  engine.scenes().load(1);
  frames(1);
  EXPECT_EQ(ended, 4) << "at a scene load";
  EXPECT_EQ(engine.routines().size(), 0u);
  EXPECT_EQ(platform::RoutineFramePool::inUse(), framesBefore) << "every frame given back";
}

TEST_F(RoutineFixture, AnEndedRoutinesFrameIsTakenByTheNextOfItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "frames go to the heap under AddressSanitizer";
#endif
  int ended = 0;
  // Kept as a volatile number: a pointer to a freed frame may not be compared
  // with a new one, and clang folds such a compare to false even through an
  // integer.
  volatile std::uintptr_t first = 0;
  {
    Routine r = waitLong(FrameGuard(&ended));
    first = reinterpret_cast<std::uintptr_t>(r.handle().address());
  }
  // The same coroutine gives a frame of the same size, and r released its own at the closing
  // brace.
  Routine again = waitLong(FrameGuard(&ended));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again.handle().address()), first);
  // A frame too large to pool still comes and goes.
  const std::size_t before = platform::RoutineFramePool::inUse();
  void* big = platform::RoutineFramePool::allocate(platform::RoutineFramePool::kMaxPooled + 1);
  EXPECT_EQ(platform::RoutineFramePool::inUse(), before + 1);
  platform::RoutineFramePool::release(big, platform::RoutineFramePool::kMaxPooled + 1);
  EXPECT_EQ(platform::RoutineFramePool::inUse(), before);
}
