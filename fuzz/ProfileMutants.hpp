#pragma once

// One-byte mutants of a profile the game writes, each byte tagged with what
// a change to it must do to the reader's verdict. Shared by the fuzz target
// and the exhaustive test, so a reader that grows lax (takes a damaged name,
// a changed type code or record header as a profile) or strict (refuses a
// changed value) is caught either way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/Player.hpp"
#include "profile/PlayerData.hpp"
#include "profile/PlayerDataCodec.hpp"

namespace fuzz_support {

enum class Part : std::uint8_t {
  Structure,  // record types, ids that tie records together, counts, names, type codes, lengths
  Int32,      // a byte of an Int32 member's value: always accepted, that value changed
  Muted,      // the Boolean's byte: always accepted, true unless 0
  Text,       // a byte of a skin key: accepted only as the changed text
  Free,       // what a reader may take any way it likes (the header id, the library name, a
              // string's own id)
};

struct TaggedStream {
  std::vector<std::uint8_t> bytes;
  std::vector<Part> parts;
  std::vector<int> member;  // for Int32 and Text bytes: the index in kNames, else -1

  void put(std::initializer_list<std::uint8_t> b, Part p, int m = -1) {
    for (std::uint8_t v : b) add(v, p, m);
  }
  void add(std::uint8_t v, Part p, int m = -1) {
    bytes.push_back(v);
    parts.push_back(p);
    member.push_back(m);
  }
  void i32(std::int32_t v, Part p, int m = -1) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int s = 0; s < 32; s += 8) add(static_cast<std::uint8_t>(u >> s), p, m);
  }
  // A length-prefixed string: the prefix is structure, the text is p.
  void str(std::string_view s, Part p, int m = -1) {
    auto n = static_cast<std::uint32_t>(s.size());
    while (n >= 0x80) {
      add(static_cast<std::uint8_t>(n | 0x80), Part::Structure);
      n >>= 7;
    }
    add(static_cast<std::uint8_t>(n), Part::Structure);
    for (char c : s) add(static_cast<std::uint8_t>(c), p, m);
  }
};

inline constexpr const char* kNames[15] = {"fireRate",
                                           "power",
                                           "numberBalls",
                                           "powerCost",
                                           "fireRateCost",
                                           "numberBallsCost",
                                           "leftFireBall",
                                           "rightFireBall",
                                           "leftFireBallCost",
                                           "rightFireBallCost",
                                           "ballTheme",
                                           "squareTheme",
                                           "muted",
                                           "money",
                                           "highscore"};

// The stream the game writes for d, byte by byte with its part.
inline TaggedStream tagged(const game::PlayerData& d) {
  using P = Part;
  TaggedStream t;
  t.add(0, P::Structure);
  t.i32(1, P::Structure);  // root id
  t.i32(-1, P::Free);      // header id
  t.i32(1, P::Structure);
  t.i32(0, P::Structure);
  t.add(12, P::Structure);
  t.i32(2, P::Structure);
  t.str(game::PlayerDataCodec::kLibraryName, P::Free);
  t.add(5, P::Structure);
  t.i32(1, P::Structure);
  t.str("PlayerData", P::Structure);
  t.i32(15, P::Structure);
  for (const char* n : kNames) t.str(n, P::Structure);
  t.put({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}, P::Structure);
  t.put({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 1, 8, 8}, P::Structure);
  t.i32(2, P::Structure);
  const std::int32_t ints[10] = {
      d.fireRate,        d.power,        d.numberBalls,   d.powerCost,        d.fireRateCost,
      d.numberBallsCost, d.leftFireBall, d.rightFireBall, d.leftFireBallCost, d.rightFireBallCost};
  for (int i = 0; i < 10; ++i) t.i32(ints[i], P::Int32, i);
  std::int32_t id = 3;
  const std::optional<std::string>* texts[2] = {&d.ballTheme, &d.squareTheme};
  for (int i = 0; i < 2; ++i) {
    if (!*texts[i]) {
      t.add(10, P::Structure);
      continue;
    }
    t.add(6, P::Structure);
    t.i32(id++, P::Free);
    t.str(**texts[i], P::Text, 10 + i);
  }
  t.add(d.muted ? 1 : 0, P::Muted, 12);
  t.i32(d.money, P::Int32, 13);
  t.i32(d.highscore, P::Int32, 14);
  t.add(11, P::Structure);
  return t;
}

// Sets Int32 member `member` (an index in kNames) of d.
inline void setInt(game::PlayerData& d, int member, std::int32_t v) {
  std::int32_t* fields[15] = {&d.fireRate,
                              &d.power,
                              &d.numberBalls,
                              &d.powerCost,
                              &d.fireRateCost,
                              &d.numberBallsCost,
                              &d.leftFireBall,
                              &d.rightFireBall,
                              &d.leftFireBallCost,
                              &d.rightFireBallCost,
                              nullptr,
                              nullptr,
                              nullptr,
                              &d.money,
                              &d.highscore};
  *fields[member] = v;
}

// Empty when the reader's verdict on the mutant of t (tagged(d)) is right;
// else what is wrong.
inline std::string checkMutant(const game::PlayerData& d, const TaggedStream& t, std::size_t pos,
                               std::uint8_t value) {
  pos %= t.bytes.size();
  if (t.bytes[pos] == value) return {};
  std::vector<std::uint8_t> m = t.bytes;
  m[pos] = value;
  const game::PlayerDataCodec::Decoded got = game::PlayerDataCodec::decode(m);
  const std::string where = "byte " + std::to_string(pos) + " set to " + std::to_string(value);
  switch (t.parts[pos]) {
    case Part::Structure:
      if (got.data) return where + " (structure) was taken as a profile";
      return {};
    case Part::Int32: {
      if (!got.data) return where + " (a value) was refused: " + got.error;
      game::PlayerData want = d;
      std::size_t first = pos;
      while (first > 0 && t.member[first - 1] == t.member[pos]) --first;
      std::uint32_t u = 0;
      for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(m[first + k]) << (8 * k);
      setInt(want, t.member[pos], static_cast<std::int32_t>(u));
      if (!(*got.data == want)) return where + " (a value) loaded as another profile";
      return {};
    }
    case Part::Muted: {
      if (!got.data) return where + " (muted) was refused: " + got.error;
      game::PlayerData want = d;
      want.muted = value != 0;
      if (!(*got.data == want)) return where + " (muted) loaded as another profile";
      return {};
    }
    case Part::Text: {
      if (!got.data) return {};  // refused: the text may no longer be UTF-8
      const std::optional<std::string>& text =
          t.member[pos] == 10 ? got.data->ballTheme : got.data->squareTheme;
      if (!text) return where + " (a text) loaded as no text";
      std::size_t first = pos;
      while (first > 0 && t.parts[first - 1] == Part::Text && t.member[first - 1] == t.member[pos])
        --first;
      const std::string want(m.begin() + static_cast<std::ptrdiff_t>(first),
                             m.begin() + static_cast<std::ptrdiff_t>(first + text->size()));
      if (*text != want) return where + " (a text) loaded as another text";
      return {};
    }
    case Part::Free:
      return {};
  }
  return {};
}

inline std::string checkMutant(const game::PlayerData& d, std::size_t pos, std::uint8_t value) {
  const TaggedStream t = tagged(d);
  if (t.bytes != game::PlayerDataCodec::encode(d)) return "the game's writer changed its layout";
  return checkMutant(d, t, pos, value);
}

}  // namespace fuzz_support
