// libFuzzer target for the save file's reader: any bytes on disk go through
// NrbfReader and the PlayerData mapping without a crash, a hang or undefined
// behaviour, and a profile that loads writes back to the same profile.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "profile/PlayerDataCodec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const game::PlayerDataCodec::Decoded d =
      game::PlayerDataCodec::decode(std::span<const std::uint8_t>(data, size));
  if (!d.data) {
    if (d.error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const game::PlayerDataCodec::Decoded again =
      game::PlayerDataCodec::decode(game::PlayerDataCodec::encode(*d.data));
  if (!again.data || !(*again.data == *d.data)) std::abort();
  return 0;
}
