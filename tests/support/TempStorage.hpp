#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/Storage.hpp"

namespace testing_support {

// A fresh directory under the system's temporary directory, made the private
// storage directory for the life of the object and removed afterwards.
class TempStorage {
 public:
  TempStorage() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "shapefall-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    platform::Storage::setDirectory(dir);
  }
  ~TempStorage() {
    platform::Storage::setDirectory({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TempStorage(const TempStorage&) = delete;
  TempStorage& operator=(const TempStorage&) = delete;

  std::filesystem::path dir;
};

}  // namespace testing_support
