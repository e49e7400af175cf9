/*
 * Builds the server's common answers in layers: errors become JSON objects, JSON values become
 * text, and the text becomes a response with its type and caching headers. The answers that need
 * Retry-After or Allow add it to a finished error.
 */
#include "server/Reply.hpp"

namespace server {

Response Reply::json(http::status status, const nlohmann::json& body) {
  return jsonText(status, body.dump());
}

Response Reply::jsonText(http::status status, std::string body) {
  // 11 is how Beast writes HTTP/1.1.
  Response response(status, 11);
  response.set(http::field::content_type, "application/json");
  response.set(http::field::cache_control, "no-store");
  response.body() = std::move(body);
  return response;
}

Response Reply::error(http::status status, const std::string& message) {
  return json(status, {{"error", message}});
}

Response Reply::noContent() {
  // A 204 carries no body, so it is built apart from the JSON path and sets no content type.
  Response response(http::status::no_content, 11);
  response.set(http::field::cache_control, "no-store");
  return response;
}

Response Reply::tooMany(int retryAfterSeconds) {
  Response response = error(http::status::too_many_requests, "too many requests");
  response.set(http::field::retry_after, std::to_string(retryAfterSeconds));
  return response;
}

Response Reply::unavailable(int retryAfterSeconds) {
  Response response =
      error(http::status::service_unavailable, "the board cannot take this now; try again shortly");
  response.set(http::field::retry_after, std::to_string(retryAfterSeconds));
  return response;
}

Response Reply::methodNotAllowed(const std::string& allow) {
  // HTTP requires a 405 to carry Allow.
  Response response = error(http::status::method_not_allowed, "method not allowed");
  response.set(http::field::allow, allow);
  return response;
}

}  // namespace server
