/*
 * Checks a server setting in steps and gives back either the cleaned address or nullopt with a
 * one-line reason. The text is narrowed as a view: scheme off the front, slashes off the back,
 * then what remains is tested for foreign parts, spaces, host characters and port range. The order
 * matters, since later checks rely on earlier ones and the first to fail picks the message.
 */
#include "online/ServerAddress.hpp"

#include <algorithm>
#include <cctype>

#include "platform/net/HttpClient.hpp"

namespace game {

std::optional<std::string> ServerAddress::parse(std::string_view text, std::string& error) {
  // Cleared first, so nullopt with an empty error means no server is set, and nullopt with a text
  // means the setting was refused.
  error.clear();
  if (text.empty()) return std::nullopt;
  std::string_view rest = text;
  std::string scheme;
  // Schemes are case-insensitive ("HTTP://" is http://); kept lower case.
  const auto startsWith = [&](std::string_view s) {
    if (rest.size() < s.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(rest[i])) != s[i]) return false;
    return true;
  };
  for (std::string_view s : {"http://", "https://"}) {
    if (startsWith(s)) {
      scheme = std::string(s);
      rest.remove_prefix(s.size());
      break;
    }
  }
  if (scheme.empty()) {
    error = "server address must start with http:// or https://";
    return std::nullopt;
  }
  if (scheme == "https://" && !platform::HttpClient::speaksHttps()) {
    error = "this build of the game speaks only http://, not https://";
    return std::nullopt;
  }
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.empty()) {
    error = "server address has no host";
    return std::nullopt;
  }
  // Name the part that is not scheme, host and port.
  if (const std::size_t at = rest.find_first_of("/?#@"); at != std::string_view::npos) {
    // Trailing slashes are already gone, so a '/' found here begins a real path: "host/a/" is
    // refused with "(/a)".
    switch (rest[at]) {
      case '/':
        error = "server address takes no path (" + std::string(rest.substr(at)) + ")";
        break;
      case '@':
        error = "server address takes no user name";
        break;
      default:
        error = "server address takes no query or fragment";
        break;
    }
    return std::nullopt;
  }
  if (const auto space =
          std::find_if(rest.begin(), rest.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
      space != rest.end()) {
    error = "server address has a space or line break in it";
    return std::nullopt;
  }
  // host[:port]; an IPv6 host in brackets.
  std::string_view host = rest, port;
  // rest is not empty here, so front() is valid. Brackets go first because an IPv6 host's own
  // colons must not be taken for the port's: "[::1]:80" gives "[::1]" and "80".
  if (rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) {
      error = "server address has an unclosed '['";
      return std::nullopt;
    }
    host = rest.substr(0, close + 1);
    std::string_view after = rest.substr(close + 1);
    if (!after.empty() && after.front() != ':') {
      error = "server address must be only scheme, host and port";
      return std::nullopt;
    }
    if (!after.empty()) port = after.substr(1);
  } else if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    if (port.empty()) {
      error = "server address has an empty port";
      return std::nullopt;
    }
  }
  auto hostChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '[' ||
           c == ']' || c == ':';
  };
  for (char c : host) {
    // Without brackets "fe80::1" was split at its last colon into "fe80:" and "1"; the colon left
    // in the host refuses it here.
    if (!hostChar(c) || (c == ':' && host.front() != '[')) {
      error = "server address must be only scheme, host and port";
      return std::nullopt;
    }
  }
  if (host.empty() || host == "[]") {
    error = "server address has no host";
    return std::nullopt;
  }
  if (!port.empty()) {
    long value = 0;
    for (char c : port) {
      // Five digits at most keep value within 99999, so it cannot overflow; the range check below
      // then refuses 65536.
      if (!std::isdigit(static_cast<unsigned char>(c)) || port.size() > 5) {
        error = "server address has a bad port";
        return std::nullopt;
      }
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) {
      error = "server address has a bad port";
      return std::nullopt;
    }
  }
  return scheme + std::string(rest);
}

}  // namespace game
