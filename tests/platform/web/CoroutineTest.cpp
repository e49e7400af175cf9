// The parts of <coroutine> the game's routines stand on. Natively they test
// the standard library's header; in the browser build (shapefall_web_tests
// under node) the one filled in for emscripten (src/platform/web/std).
#include <gtest/gtest.h>

#include <coroutine>
#include <functional>
#include <string>
#include <vector>

namespace {

// A coroutine that records what happens to it and suspends at the start, at
// each co_await, and at the end.
struct Recorder {
  struct promise_type {
    std::vector<std::string>* log = nullptr;
    int value = 0;
    Recorder get_return_object() {
      return Recorder{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  std::coroutine_handle<promise_type> handle;
};

struct Noisy {
  std::vector<std::string>* log;
  ~Noisy() { log->push_back("local destroyed"); }
};

Recorder steps(std::vector<std::string>* log) {
  Noisy local{log};
  log->push_back("started");
  co_await std::suspend_always{};
  co_await std::suspend_never{};  // does not suspend
  log->push_back("resumed");
  co_await std::suspend_always{};
  log->push_back("finished");
}

}  // namespace

TEST(Coroutine, HandlesResumeReachTheEndAndReachThePromise) {
  std::vector<std::string> log;
  Recorder r = steps(&log);
  ASSERT_TRUE(r.handle);
  EXPECT_TRUE(log.empty()) << "initial_suspend stops before the body";
  EXPECT_FALSE(r.handle.done());

  // The promise and the handle find each other both ways.
  r.handle.promise().value = 7;
  auto again = std::coroutine_handle<Recorder::promise_type>::from_promise(r.handle.promise());
  EXPECT_EQ(again, r.handle);
  EXPECT_EQ(again.promise().value, 7);
  std::coroutine_handle<> erased = r.handle;
  EXPECT_EQ(erased.address(), r.handle.address());
  EXPECT_EQ(std::coroutine_handle<>::from_address(erased.address()), erased);
  EXPECT_EQ(std::hash<std::coroutine_handle<>>()(erased), std::hash<void*>()(erased.address()));

  r.handle.resume();
  EXPECT_EQ(log, (std::vector<std::string>{"started"}));
  erased();  // the type-erased handle resumes the same frame
  EXPECT_EQ(log, (std::vector<std::string>{"started", "resumed"}));
  r.handle.resume();
  EXPECT_TRUE(r.handle.done());
  EXPECT_EQ(log.back(), "local destroyed");
  r.handle.destroy();
  EXPECT_FALSE(std::coroutine_handle<>());
}

TEST(Coroutine, DestroyingASuspendedFrameEndsItsLocals) {
  std::vector<std::string> log;
  Recorder r = steps(&log);
  r.handle.resume();
  ASSERT_EQ(log, (std::vector<std::string>{"started"}));
  r.handle.destroy();
  EXPECT_EQ(log, (std::vector<std::string>{"started", "local destroyed"}));

  std::coroutine_handle<> noop = std::noop_coroutine();
  EXPECT_TRUE(noop);
  EXPECT_FALSE(noop.done());
  noop.resume();  // does nothing
}
