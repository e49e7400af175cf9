#pragma once

#include <string>
#include <string_view>

#include "server/HttpTypes.hpp"

namespace server {

// Entity tags of the API's answers: a hash of the body (64-bit FNV-1a, not a
// secret), so the same answer has the same tag on every node.
class EntityTag {
 public:
  // The quoted tag of a body: "\"0123456789abcdef\"".
  static std::string of(std::string_view body);
  // Whether the request's If-None-Match names tag (or is "*").
  static bool matches(const Request& request, std::string_view tag);
  // 304 Not Modified for the tag: no body.
  static Response notModified(std::string_view tag);
};

}  // namespace server
