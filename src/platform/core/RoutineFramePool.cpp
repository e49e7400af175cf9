/*
 * Recycles coroutine frames through one free list per size class, last released, first reused.
 * allocate and release each work out the class from the byte count, so both must get the same
 * count for a frame. A free block stores the link to the next in its own first bytes.
 */
#include "platform/core/RoutineFramePool.hpp"

#include <new>

namespace platform {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested because a compiler without __has_feature could not parse the call in a combined
// condition.
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif
#else
constexpr bool kPooling = true;
#endif

constexpr std::size_t kSmallest = 64;  // bytes of class 0

}  // namespace

RoutineFramePool::State& RoutineFramePool::pool() {
  static State s;
  return s;
}

// Doubles from 64 until bytes fit: 100 gives class 1 (128 bytes), and 1025 runs past 1024 to 5,
// which is kClasses.
std::size_t RoutineFramePool::classOf(std::size_t bytes) {
  static_assert((kSmallest << (kClasses - 1)) == kMaxPooled);
  std::size_t c = 0;
  for (std::size_t size = kSmallest; size < bytes; size *= 2) ++c;
  return c;
}

void* RoutineFramePool::allocate(std::size_t bytes) {
  State& s = pool();
  const std::size_t c = kPooling ? classOf(bytes) : kClasses;
  void* frame;
  if (c >= kClasses) {
    frame = ::operator new(bytes);
  } else if (FreeBlock* b = s.free[c]) {
    s.free[c] = b->next;
    --s.freeCount[c];
    frame = b;
  } else {
    // Allocates the full class size, not bytes, so the block fits any later frame of its class.
    frame = ::operator new(kSmallest << c);
  }
  ++s.inUse;
  return frame;
}

void RoutineFramePool::release(void* frame, std::size_t bytes) noexcept {
  State& s = pool();
  --s.inUse;
  const std::size_t c = kPooling ? classOf(bytes) : kClasses;
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* b = static_cast<FreeBlock*>(frame);
  b->next = s.free[c];
  s.free[c] = b;
  ++s.freeCount[c];
}

void RoutineFramePool::reserve(std::size_t count) {
  if (!kPooling) return;
  State& s = pool();
  for (std::size_t c = 0; c <= classOf(kReservedMax); ++c) {
    while (s.freeCount[c] < count) {
      auto* b = static_cast<FreeBlock*>(::operator new(kSmallest << c));
      b->next = s.free[c];
      s.free[c] = b;
      ++s.freeCount[c];
    }
  }
}

std::size_t RoutineFramePool::freeFrames(std::size_t bytes) {
  const std::size_t c = classOf(bytes);
  return c < kClasses ? pool().freeCount[c] : 0;
}

}  // namespace platform
