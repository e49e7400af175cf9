#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// Points XDG_DATA_HOME at a directory for the life of the object.
class DataHome {
 public:
  explicit DataHome(const std::filesystem::path& dir) {
    if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  ~DataHome() {
    if (old_)
      ::setenv("XDG_DATA_HOME", old_->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }
  DataHome(const DataHome&) = delete;
  DataHome& operator=(const DataHome&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace testing_support
