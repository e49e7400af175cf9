#pragma once

// Replaces the global operator new and delete of the binary that includes
// this header (include it in exactly one file of a test or benchmark program
// of its own, never of the main test binary) with ones that count what the
// main thread allocates while CountingNew::counting is on, and, with
// CountingNew::tracing, print each allocation's backtrace to stderr.
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace testing_support {

struct CountingNew {
  // Per thread: a save writer's thread (its file names, its error texts) is
  // not the frame.
  static inline thread_local bool counting = false;
  static inline thread_local bool tracing = false;
  static inline long allocations = 0;

  static void* allocate(std::size_t n, std::size_t align = 0) {
    if (counting) {
      ++allocations;
      if (tracing) {
        counting = false;  // backtrace may allocate
        void* frames[24];
        const int depth = ::backtrace(frames, 24);
        std::fprintf(stderr, "-- allocation of %zu bytes\n", n);
        ::backtrace_symbols_fd(frames, depth, STDERR_FILENO);
        counting = true;
      }
    }
    if (n == 0) n = 1;
    void* p = align ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
    if (!p) throw std::bad_alloc();
    return p;
  }
};

}  // namespace testing_support

void* operator new(std::size_t n) { return testing_support::CountingNew::allocate(n); }
void* operator new[](std::size_t n) { return testing_support::CountingNew::allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return testing_support::CountingNew::allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return testing_support::CountingNew::allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) {
  return testing_support::CountingNew::allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return testing_support::CountingNew::allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
