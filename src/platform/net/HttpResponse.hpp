#pragma once

#include <string>

namespace platform {

// What came back for an HttpRequest. status 0 means no answer at all (no
// network, refused, timed out, cancelled by shutdown); error then says why
// in a few words. Any status the server sent, 4xx and 5xx included, is an
// answer.
struct HttpResponse {
  int status = 0;
  std::string body;           // bytes as received
  std::string error;          // set only when status is 0; "https: ..." for a TLS failure
  int retryAfterSeconds = 0;  // the Retry-After header in seconds; 0 when absent

  bool answered() const { return status != 0; }
  bool ok() const { return status >= 200 && status < 300; }
};

}  // namespace platform
