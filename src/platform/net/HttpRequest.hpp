#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// One HTTP request as the game asks for it. The client sends it off the
// frame and answers with an HttpResponse on the main thread.
struct HttpRequest {
  std::string method = "GET";
  // Absolute ("http://127.0.0.1:8013/api/v1/daily"), or a path starting
  // with '/', which the browser resolves against the page's own origin.
  std::string url;
  // Extra headers in order; the client adds Host and Content-Length itself.
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};  // bytes, sent as is
  std::string contentType = "application/json";
  // The whole exchange, connect to last byte, must end within this.
  double timeoutSeconds = 10.0;  // seconds
};

}  // namespace platform
