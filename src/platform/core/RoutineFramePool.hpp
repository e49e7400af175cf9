#pragma once

#include <array>
#include <cstddef>

namespace platform {

// Keeps the coroutine frames of ended routines for the next ones of the same
// size class, so routines started every frame (on hits) do not reach the
// heap once the game has run a while. Frames above the largest class go to
// ::operator new. Blocks are kept until the process ends. Main thread only,
// like the routines.
//
// Under AddressSanitizer every frame goes to the heap, so the sanitizer sees
// each frame's life (use after end, leaks) as it would without the pool.
class RoutineFramePool {
 public:
  // Bytes of the largest pooled frame; larger ones are not kept.
  static constexpr std::size_t kMaxPooled = 1024;

  static void* allocate(std::size_t bytes);
  // bytes: what was asked of allocate for this frame.
  static void release(void* frame, std::size_t bytes) noexcept;

  // Makes sure count frames of every class up to kReservedMax bytes wait
  // free, so that as many routines may run at once before one reaches the
  // heap (a run's start reserves what its shapes start). Blocks already
  // free count; none is given back.
  static constexpr std::size_t kReservedMax = 256;
  static void reserve(std::size_t count);
  // Free frames waiting in the class of bytes (for tests).
  static std::size_t freeFrames(std::size_t bytes);

  // Frames handed out and not yet released, pooled or not.
  static std::size_t inUse() { return pool().inUse; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // Classes of 64, 128, ... kMaxPooled bytes.
  static constexpr std::size_t kClasses = 5;
  struct State {
    std::array<FreeBlock*, kClasses> free{};
    std::array<std::size_t, kClasses> freeCount{};
    std::size_t inUse = 0;
  };

  // Trivially destructible: frames ended while statics are torn down still
  // find their list.
  static State& pool();
  // The class index for bytes; kClasses when too large to pool.
  static std::size_t classOf(std::size_t bytes);
};

}  // namespace platform
