/*
 * Checks a player's name and words the refusal. problem() judges the trimmed copy but returns only
 * the message, so a caller that stores the name has to call trimmed() itself.
 */
#include "daily/PlayerName.hpp"

namespace game {

bool PlayerName::allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '-' || c == '_';
}

std::string PlayerName::trimmed(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(name.substr(first, name.find_last_not_of(' ') - first + 1));
}

std::optional<std::string> PlayerName::problem(std::string_view name) {
  const std::string t = trimmed(name);
  if (t.empty()) return "Type a name";
  // The length is measured after trimming, so 16 letters with spaces around them pass.
  if (t.size() > kMaxLength) return "At most 16 characters";
  for (const char c : t)
    if (!allowed(c)) return "Letters, digits, space, - and _ only";
  return std::nullopt;
}

}  // namespace game
