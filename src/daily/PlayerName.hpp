#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The boards' rule for a player's name, defined once for the game's field,
// its saved identity and the server: 1 to 16 of the ASCII letters, digits,
// space, '-' and '_', with the spaces at both ends trimmed off first. These
// are exactly the characters the game's font draws on the boards, so a name
// any client accepts is one every client can show.
class PlayerName {
 public:
  static constexpr std::size_t kMaxLength = 16;  // bytes, which are characters here

  // One character a name may hold.
  static bool allowed(char c);
  // `name` without the spaces at its ends.
  static std::string trimmed(std::string_view name);
  // nullopt when trimmed(name) is a name; else why not, one short sentence
  // that the field and the server's 400 both show.
  static std::optional<std::string> problem(std::string_view name);
};

}  // namespace game
