#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/ReplayEdits.hpp"

namespace testing_support {

// A published run nudged as a copier would nudge it, so that it plays
// another course (and often scores alike) while its inputs stay those of
// the published run: each must be judged a copy of it.
struct Nudge {
  std::string what;
  std::string bytes;
};

// A nudged run plays another course, and may still be in play when the
// published run's last tap (the one that gave its revive up) comes: a copier
// then adds still frames and one tap beside the revive panel's button, as
// many frames on as it takes. The first of the endings that `ends` accepts,
// or the bytes as they were.
template <typename Ends>
std::string endedLikeACopier(const std::string& bytes, Ends&& ends) {
  if (ends(bytes)) return bytes;
  for (int still : {300, 900, 1800, 3600, 7200, 14400}) {
    replay::Replay r = decodedReplay(bytes);
    replay::ReplayCodec::FrameDecoder frames(r);
    replay::ReplayCodec::FrameEncoder out;
    replay::ReplayFrame f;
    while (frames.next(f)) out.add(f);
    f.input.touches.clear();
    f.input.primaryBegan = f.input.primaryDown = f.input.primaryReleased = false;
    f.input.keys.pressed = 0;
    f.reward.reset();
    for (int i = 0; i < still; ++i) out.add(f);
    // Window pixels, origin bottom left: the canvas point (270, 820).
    const platform::Vec2 beside{f.screen.x * 0.5f, f.screen.y * (820.0f / 960.0f)};
    replay::ReplayFrame tap = f;
    tap.input.pointer = beside;
    tap.input.touches = {{0, platform::TouchPhase::Began, beside}};
    tap.input.primaryBegan = tap.input.primaryDown = true;
    out.add(tap);
    tap.input.touches = {{0, platform::TouchPhase::Ended, beside}};
    tap.input.primaryBegan = tap.input.primaryDown = false;
    tap.input.primaryReleased = true;
    out.add(tap);
    tap.input.touches.clear();
    tap.input.primaryReleased = false;
    for (int i = 0; i < 60; ++i) out.add(tap);
    const std::string ended = replay::ReplayCodec::encode(r, out);
    if (ends(ended)) return ended;
  }
  return bytes;
}

// withHardest adds the whole run's aim moved 4 px (the figures measure it;
// its share sits nearest the threshold, 0.6 on some boards).
inline std::vector<Nudge> nudgesOf(const std::string& published, bool withHardest = false) {
  using replay::ReplayFrame;
  auto aim = [&](std::uint64_t from, std::uint64_t to, float dx, float dy) {
    return withFrames(published, [=](std::uint64_t i, ReplayFrame& f) {
      if (i >= from && i < to) {
        f.input.pointer.x += dx;
        f.input.pointer.y += dy;
      }
      return true;
    });
  };
  // Frames put in (a copy of the frame before, so nothing moves) or taken out.
  auto insert = [&](std::vector<std::uint64_t> at, int count) {
    replay::Replay r = decodedReplay(published);
    replay::ReplayCodec::FrameDecoder frames(r);
    replay::ReplayCodec::FrameEncoder out;
    ReplayFrame f;
    for (std::uint64_t i = 0; frames.next(f); ++i) {
      out.add(f);
      for (std::uint64_t a : at)
        if (a == i) {
          ReplayFrame quiet = f;
          quiet.input.primaryBegan = quiet.input.primaryReleased = false;
          quiet.input.touches.clear();
          quiet.input.keys.pressed = 0;
          quiet.reward.reset();
          for (int k = 0; k < count; ++k) out.add(quiet);
        }
    }
    return replay::ReplayCodec::encode(r, out);
  };
  auto remove = [&](std::uint64_t from, std::uint64_t to, std::uint64_t every) {
    return withFrames(published, [=](std::uint64_t i, ReplayFrame& f) {
      return !(i >= from && i < to && i % every == 0 && !f.input.primaryBegan &&
               f.input.touches.empty());
    });
  };
  std::vector<Nudge> out = {
      {"aim 3 px right for 20 frames", aim(1000, 1020, 3.0f, 0.0f)},
      {"aim 3 px up for 10 s", aim(1200, 1800, 0.0f, 3.0f)},
      {"aim 2 px right and down for the whole run", aim(0, ~0ull, 2.0f, -2.0f)},
      {"aim 3 px left for the whole run", aim(0, ~0ull, -3.0f, 0.0f)},
      {"30 still frames put in at three places", insert({700, 2100, 3500}, 30)},
      {"one still frame put in every 100",
       [&] {
         std::vector<std::uint64_t> at;
         for (std::uint64_t i = 50; i < 6000; i += 100) at.push_back(i);
         return insert(at, 1);
       }()},
      {"every 25th frame taken out of 1000 to 3000", remove(1000, 3000, 25)},
      {"frame times shifted by 2 ms back and forth",
       withFrames(published,
                  [](std::uint64_t i, ReplayFrame& f) {
                    f.dt += i % 2 ? 0.002f : -0.002f;
                    return true;
                  })},
      {"every frame time 3 % longer", withFrames(published,
                                                 [](std::uint64_t, ReplayFrame& f) {
                                                   f.dt *= 1.03f;
                                                   return true;
                                                 })},
      {"the look changed (the same course)",
       withRecord(published, [](game::GameState& g) { g.SceneTransition.muted = true; })},
  };
  if (withHardest) out.push_back({"aim 4 px left for the whole run", aim(0, ~0ull, -4.0f, 0.0f)});
  return out;
}

}  // namespace testing_support
