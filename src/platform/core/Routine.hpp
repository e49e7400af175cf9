#pragma once

#include <coroutine>
#include <exception>
#include <utility>

#include "platform/core/RoutineFramePool.hpp"

namespace platform {

// A timed routine: a C++20 coroutine that waits in game time.
//
//   Routine Shape::destroyAfter(float seconds) {
//     co_await wait(seconds);
//     destroy(gameObject());
//   }
//
// Hand it to Component::startRoutine: it runs at once up to its first wait,
// then the engine resumes it in the first frame whose game clock has reached
// the end of the wait. It stands still while the time scale is 0 (the clock
// does not move) and ends with the object of the component that started it,
// or at a scene load. A Routine that is never started is destroyed unrun.
//
// A Routine owns its coroutine frame: destroying or resetting it ends the
// coroutine wherever it stands. It moves but does not copy.
class Routine {
 public:
  struct promise_type {
    // Seconds of game time asked for by the last co_await wait(); < 0 when
    // the routine is not waiting.
    float waitSeconds = -1.0f;

    // Frames come from a pool: routines start on every hit.
    static void* operator new(std::size_t bytes) { return RoutineFramePool::allocate(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept {
      RoutineFramePool::release(frame, bytes);
    }

    Routine get_return_object() {
      return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  // The coroutine to resume; still owned by this Routine.
  Handle handle() const { return handle_; }
  // Ends the routine now; the Routine is empty afterwards.
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

// co_await wait(s): suspend for s seconds of game time. wait(0) resumes in the
// next frame.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
  void await_resume() const noexcept {}
};

inline WaitForSeconds wait(float seconds) { return WaitForSeconds{seconds}; }

}  // namespace platform
