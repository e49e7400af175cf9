#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// Where the daily boards' server is: "http://host[:port]" or
// "https://host[:port]", as --server or "server=" in the settings file give
// it. Nothing else is accepted (no user name, path, query or spaces), so a
// setting cannot make the game send its token somewhere it did not mean to,
// or speak anything but HTTP.
class ServerAddress {
 public:
  // The address with any trailing '/' removed, or nullopt and a one-line
  // reason. An empty text is "no server" and answers nullopt with no error.
  static std::optional<std::string> parse(std::string_view text, std::string& error);
};

}  // namespace game
