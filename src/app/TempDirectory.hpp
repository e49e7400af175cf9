#pragma once

#include <filesystem>

namespace app {

// A fresh, empty directory under the system's temporary folder, removed with
// everything in it when this goes. Its path is empty when none could be made.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace app
