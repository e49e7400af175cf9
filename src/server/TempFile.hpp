#pragma once

#include <filesystem>
#include <string_view>

namespace server {

// A file of the given bytes under the system's temporary folder (mode 0600),
// removed when this goes. Throws std::runtime_error when it cannot be written.
class TempFile {
 public:
  explicit TempFile(std::string_view bytes);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace server
