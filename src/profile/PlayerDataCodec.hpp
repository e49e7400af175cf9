#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profile/PlayerData.hpp"

namespace game {

// The save file's content: one PlayerData as an MS-NRBF stream.
//
// Written: header (root 1), library 2, the PlayerData class record (object 1,
// fifteen members in PlayerData order with their types), the values (strings
// as records with ids 3 and 4 in the order written, an absent text as
// ObjectNull, which takes no id), end.
//
// Read: exactly, or not at all. A well-formed stream (every string valid
// UTF-8) whose root object is a class named "PlayerData" with exactly the
// fifteen members, each once and of its type, in any order; records with or
// without member types, any library name and object ids, strings by
// reference. Anything less (a member missing, unknown or twice, a type
// changed) is a damaged file, never a half-loaded profile.
class PlayerDataCodec {
 public:
  // The library record names the script library that defines PlayerData, in
  // the full display-name form such records carry. Readers ignore it; ours
  // is the game's own name at version 0.0.0.0, unsigned.
  static constexpr std::string_view kLibraryName =
      "Shapefall, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  static constexpr std::string_view kClassName = "PlayerData";

  static std::vector<std::uint8_t> encode(const PlayerData& data);
  // The same into out, reusing its storage.
  static void encode(const PlayerData& data, std::vector<std::uint8_t>& out);
  // The same bytes as encode(PlayerData(player), out), without the copy.
  static void encode(const Player& player, std::vector<std::uint8_t>& out);

  struct Decoded {
    std::optional<PlayerData> data;
    std::string error;  // why there is no data: a damaged stream or another root
  };
  static Decoded decode(std::span<const std::uint8_t> bytes);
};

}  // namespace game
