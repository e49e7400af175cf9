#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "server/HttpTypes.hpp"

namespace server {

// The responses every part of the server builds the same way.
class Reply {
 public:
  // A JSON body; API answers are never cached.
  static Response json(http::status status, const nlohmann::json& body);
  // A body already written as JSON text.
  static Response jsonText(http::status status, std::string body);
  // {"error": message}.
  static Response error(http::status status, const std::string& message);
  // 204, nothing cached.
  static Response noContent();
  // 429 with Retry-After in whole seconds.
  static Response tooMany(int retryAfterSeconds);
  // 405 naming the methods the target takes.
  static Response methodNotAllowed(const std::string& allow);
  // 503 with Retry-After in whole seconds: the storage cannot take the
  // request now.
  static Response unavailable(int retryAfterSeconds);
};

}  // namespace server
