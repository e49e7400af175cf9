#pragma once

#include <filesystem>

namespace app {

// A fresh, empty directory under the system's temporary folder,
// "shapefall-replay-<pid>-XXXXXX", removed with everything in it when this
// goes. Its path is empty when none could be made. While files are kept in
// memory (platform::FileStore::keepInMemory) it is only a fresh name: nothing
// is made on disk.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Removes the directories left by copies of the game that were killed
  // while one was in use: ours (same user) whose process is gone. Run once
  // at start-up; answers how many went.
  static int removeStale();

 private:
  std::filesystem::path path_;
  bool inMemory_ = false;
};

}  // namespace app
