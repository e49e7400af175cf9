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
// Read: any well-formed stream whose root object is a class named
// "PlayerData", members matched by name. Members missing from the stream keep
// the defaults of a new Player (so a file from a version with fewer fields
// still loads); members we do not know are ignored; a known member of the
// wrong type makes the stream unreadable rather than half-loaded.
class PlayerDataCodec {
 public:
  // The library record names the script library that defines PlayerData, in
  // the full display-name form such records carry. Readers ignore it; ours
  // is the game's own name at version 0.0.0.0, unsigned.
  static constexpr std::string_view kLibraryName =
      "Shapefall, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  static constexpr std::string_view kClassName = "PlayerData";

  static std::vector<std::uint8_t> encode(const PlayerData& data);

  struct Decoded {
    std::optional<PlayerData> data;
    std::string error;  // why there is no data: a damaged stream or another root
  };
  static Decoded decode(std::span<const std::uint8_t> bytes);
};

}  // namespace game
