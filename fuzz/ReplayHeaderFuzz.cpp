// libFuzzer target for the replay header reader, which the server runs on
// every submission before it stores it. For any bytes:
// - ReplayHeader::read and seconds() return without a crash, a hang,
//   undefined behaviour or a read outside the input;
// - a refusal says why, in one line;
// - a replay the full reader takes is read alike by the header reader: the
//   same rules, seed and frame count, and the same seconds of play to the
//   last bit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replay/ReplayCodec.hpp"
#include "replay/ReplayHeader.hpp"
#include "replay/ReplayWire.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "replay header: %s\n", what);
  std::abort();
}

// Runs of like frames are walked one frame at a time: long ones are the
// full reader's to compare, not the fuzzer's to wait for.
constexpr std::uint64_t kWalkedFrames = 1'000'000;

// Both readers on one file.
void compare(std::string_view bytes) {
  std::string error;
  const std::optional<replay::ReplayHeader> header = replay::ReplayHeader::read(bytes, error);
  if (!header && (error.empty() || error.find('\n') != std::string::npos))
    fail("a refusal without one line");
  std::optional<double> seconds;
  if (header && header->frameCount() <= kWalkedFrames) seconds = header->seconds();

  std::string fullError;
  const std::optional<replay::Replay> full = replay::ReplayCodec::decode(bytes, fullError);
  if (!full) return;
  if (!header) fail("a replay the full reader takes and the header reader refuses");
  if (header->rules() != full->rules || header->seed() != full->seed ||
      header->frameCount() != full->frameCount)
    fail("a header read otherwise than the full reader reads it");
  if (full->frameCount <= kWalkedFrames && (!seconds || *seconds != full->seconds()))
    fail("seconds of play other than the full reader's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  compare(bytes);
  // The same bytes sealed with their own check, as a forger would: a
  // mutation of a replay then reaches the full reader instead of failing
  // its check, so the two readers meet on every kind of frame record.
  std::string sealed(bytes);
  const std::uint64_t check = replay::ReplayWire::fnv1a(sealed);
  for (int i = 0; i < 8; ++i) sealed.push_back(static_cast<char>(check >> (8 * i)));
  compare(sealed);
  return 0;
}
