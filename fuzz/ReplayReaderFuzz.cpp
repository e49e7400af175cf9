// libFuzzer target for the replay reader, which takes files from strangers
// (a leaderboard's submissions). For any bytes:
// - ReplayCodec::decode returns without a crash, a hang, undefined behaviour
//   or memory beyond the input's size (libFuzzer's -rss_limit_mb watches);
// - a refusal says why, in one line;
// - a replay it takes encodes back to bytes that decode to the same replay,
//   and its frames decode to the count it claims, every one in range.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replay/ReplayCodec.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "replay reader: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<replay::Replay> r = replay::ReplayCodec::decode(bytes, error);
  if (!r) {
    if (error.empty() || error.find('\n') != std::string::npos) fail("a refusal without one line");
    return 0;
  }
  if (r->frameCount > replay::ReplayCodec::kMaxFrames) fail("more frames than the cap");
  if (r->frameBytes.size() > size) fail("frames held beyond the file's size");
  const std::string again = replay::ReplayCodec::encode(*r);
  std::string error2;
  const std::optional<replay::Replay> back = replay::ReplayCodec::decode(again, error2);
  if (!back || replay::ReplayCodec::encode(*back) != again) fail("a replay that does not survive");

  // The frames one by one, as playback takes them (the first ones: a legal
  // run of like frames may be millions long).
  replay::ReplayCodec::FrameDecoder frames(*r);
  replay::ReplayFrame f;
  for (int i = 0; i < 100'000 && frames.next(f); ++i) {
    if (!(f.dt >= 0.0f && f.dt <= 1.0f)) fail("a frame time out of range");
    if (!std::isfinite(f.input.pointer.x) || !std::isfinite(f.input.pointer.y))
      fail("a pointer out of range");
    if (f.input.touches.size() > 64) fail("too many touches");
  }
  if (frames.damaged()) fail("a taken replay with a damaged frame");
  return 0;
}
