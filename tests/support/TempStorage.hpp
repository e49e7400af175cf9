#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/ImmediateFileWriter.hpp"
#include "platform/storage/Storage.hpp"

namespace testing_support {

// A fresh directory under the system's temporary directory, made the private
// storage directory for the life of the object and removed afterwards. Saves
// go through the immediate writer while it lives (a test that installs the
// threaded one gets it for its own scope only), so a test reads what it saved.
class TempStorage {
 public:
  TempStorage() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "shapefall-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    platform::Storage::setDirectory(dir);
    platform::FileWriter::install(std::make_unique<platform::ImmediateFileWriter>());
  }
  ~TempStorage() {
    platform::FileWriter::install(std::make_unique<platform::ImmediateFileWriter>());
    platform::Storage::setDirectory({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TempStorage(const TempStorage&) = delete;
  TempStorage& operator=(const TempStorage&) = delete;

  std::filesystem::path dir;
};

}  // namespace testing_support
