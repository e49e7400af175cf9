#pragma once

#include <cstdio>
#include <mutex>
#include <string_view>

namespace server {

// Whole lines to one stream (stderr by default), from any thread, each
// prefixed with the UTC time. Nothing secret is ever passed here: tokens are
// never logged, not even hashed.
class ServerLog {
 public:
  explicit ServerLog(std::FILE* out = stderr) : out_(out) {}
  void line(std::string_view text);

 private:
  std::mutex mutex_;
  std::FILE* out_;
};

}  // namespace server
