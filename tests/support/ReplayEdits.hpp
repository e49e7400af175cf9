#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "profile/PlayerDataCodec.hpp"
#include "replay/ReplayCodec.hpp"
#include "state/GameState.hpp"

namespace testing_support {

// Edits of a recorded run, as a forger would make them: decode, change,
// encode again (so the file's own check still holds).

inline replay::Replay decodedReplay(const std::string& bytes) {
  std::string error;
  std::optional<replay::Replay> r = replay::ReplayCodec::decode(bytes, error);
  EXPECT_TRUE(r) << error;
  return r ? *r : replay::Replay{};
}

// Each frame passed through change (which may drop it by answering false).
inline std::string withFrames(
    const std::string& bytes,
    const std::function<bool(std::uint64_t, replay::ReplayFrame&)>& change) {
  replay::Replay r = decodedReplay(bytes);
  replay::ReplayCodec::FrameDecoder frames(r);
  replay::ReplayCodec::FrameEncoder out;
  replay::ReplayFrame f;
  for (std::uint64_t i = 0; frames.next(f); ++i) {
    replay::ReplayFrame g = f;
    if (change(i, g)) out.add(g);
  }
  return replay::ReplayCodec::encode(r, out);
}

inline std::string withStart(const std::string& bytes,
                             const std::function<void(replay::Replay&)>& change) {
  replay::Replay r = decodedReplay(bytes);
  change(r);
  return replay::ReplayCodec::encode(r);
}

// The starting profile (the save file the run loaded).
inline std::string withProfile(const std::string& bytes,
                               const std::function<void(game::PlayerData&)>& change) {
  return withStart(bytes, [&](replay::Replay& r) {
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
  return withStart(bytes, [&](replay::Replay& r) {
    game::GameState g;
    ASSERT_TRUE(replay::ReplayCodec::decodeState(r.state, g));
    change(g);
    r.state = replay::ReplayCodec::encodeState(g);
  });
}

}  // namespace testing_support
