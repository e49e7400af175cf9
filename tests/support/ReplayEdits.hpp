#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/ReplayCodec.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "state/GameState.hpp"

namespace testing_support {

// Edits of a recorded run, as a forger would make them: decode, change,
// encode again (so the file's own check still holds).

inline app::Replay decodedReplay(const std::string& bytes) {
  std::string error;
  std::optional<app::Replay> r = app::ReplayCodec::decode(bytes, error);
  EXPECT_TRUE(r) << error;
  return r ? *r : app::Replay{};
}

// Each frame passed through change (which may drop it by answering false).
inline std::string withFrames(const std::string& bytes,
                              const std::function<bool(std::uint64_t, app::ReplayFrame&)>& change) {
  app::Replay r = decodedReplay(bytes);
  app::ReplayCodec::FrameDecoder frames(r);
  app::ReplayCodec::FrameEncoder out;
  app::ReplayFrame f;
  for (std::uint64_t i = 0; frames.next(f); ++i) {
    app::ReplayFrame g = f;
    if (change(i, g)) out.add(g);
  }
  return app::ReplayCodec::encode(r, out);
}

inline std::string withStart(const std::string& bytes,
                             const std::function<void(app::Replay&)>& change) {
  app::Replay r = decodedReplay(bytes);
  change(r);
  return app::ReplayCodec::encode(r);
}

// The starting profile (the save file the run loaded).
inline std::string withProfile(const std::string& bytes,
                               const std::function<void(game::PlayerData&)>& change) {
  return withStart(bytes, [&](app::Replay& r) {
    auto d = game::PlayerDataCodec::decode(
        std::span(reinterpret_cast<const std::uint8_t*>(r.save->data()), r.save->size()));
    change(*d.data);
    const auto out = game::PlayerDataCodec::encode(*d.data);
    r.save = std::string(out.begin(), out.end());
  });
}

// The starting game-wide record.
inline std::string withRecord(const std::string& bytes,
                              const std::function<void(game::GameState&)>& change) {
  return withStart(bytes, [&](app::Replay& r) {
    game::GameState g;
    ASSERT_TRUE(app::ReplayCodec::decodeState(r.state, g));
    change(g);
    r.state = app::ReplayCodec::encodeState(g);
  });
}

}  // namespace testing_support
