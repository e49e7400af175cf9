#pragma once

#include <chrono>
#include <cstdint>

namespace server {

// The limits one verification runs under. CPU seconds bound the work a replay
// can ask for (at the rules' minimum frame time of 1 ms, a second of play
// costs a bounded amount); the address space bounds what its decoding can
// allocate; the wall time catches a child that sleeps or blocks instead.
struct VerifierLimits {
  int cpuSeconds = 10;
  // 0 leaves the address space alone (sanitizer builds reserve terabytes
  // of shadow memory, and would not start under any real limit).
  std::uint64_t addressSpaceBytes = std::uint64_t{1} << 30;
  std::chrono::milliseconds wallTime{20'000};

  // The limits of this build: a sanitizer build's verifier (unoptimised,
  // instrumented) plays tens of times slower, and its shadow memory needs
  // the address space.
  static VerifierLimits forThisBuild() {
    VerifierLimits limits;
#ifdef SHAPEFALL_NO_ADDRESS_LIMIT
    limits.addressSpaceBytes = 0;
    limits.cpuSeconds = 120;
    limits.wallTime = std::chrono::minutes(4);
#endif
    return limits;
  }
};

}  // namespace server
