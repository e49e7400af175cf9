// libFuzzer target for the save file's reader, two checks per input:
// - the bytes as they are go through NrbfReader and the PlayerData mapping
//   without a crash, a hang or undefined behaviour, and a profile that loads
//   writes back to the same profile;
// - the bytes also pick a profile and a one-byte mutant of the stream the
//   game writes for it: a change in a member name, a type code, a record
//   header or any other structure is never taken as a profile, a change in a
//   value always loads as that value (fuzz/ProfileMutants.hpp).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "ProfileMutants.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerDataCodec.hpp"

namespace {

constexpr const char* kKeys[] = {"greyBall", "redBall", "whiteDiamond", "colorful", "wood", ""};

// A profile made of the input's bytes after the first three.
game::PlayerData profileFrom(const std::uint8_t* data, std::size_t size) {
  game::Player p;
  std::size_t at = 3;
  auto next = [&]() -> std::int32_t {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
      v |= (at < size ? static_cast<std::uint32_t>(data[at++]) : 0u) << (8 * k);
    return static_cast<std::int32_t>(v);
  };
  const std::uint8_t choice = at < size ? data[at++] : 0;
  p.ballTheme = choice & 0x08 ? std::nullopt : std::optional<std::string>(kKeys[choice % 6]);
  p.squareTheme =
      choice & 0x80 ? std::nullopt : std::optional<std::string>(kKeys[(choice >> 4) % 6]);
  p.muted = choice & 0x40;
  if (at < size) {
    p.fireRate = next();
    p.money = next();
    p.highscore = next();
    p.powerCost = next();
  }
  return game::PlayerData(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const game::PlayerDataCodec::Decoded d =
      game::PlayerDataCodec::decode(std::span<const std::uint8_t>(data, size));
  if (!d.data) {
    if (d.error.empty()) std::abort();  // a refusal always says why
  } else {
    const game::PlayerDataCodec::Decoded again =
        game::PlayerDataCodec::decode(game::PlayerDataCodec::encode(*d.data));
    if (!again.data || !(*again.data == *d.data)) std::abort();
  }

  if (size >= 3) {
    const std::size_t pos = data[0] | (static_cast<std::size_t>(data[1]) << 8);
    const std::string wrong = fuzz_support::checkMutant(profileFrom(data, size), pos, data[2]);
    if (!wrong.empty()) {
      std::fprintf(stderr, "lax or strict reader: %s\n", wrong.c_str());
      std::abort();
    }
  }
  return 0;
}
