#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The application's private storage directory: --data-dir when given, else
// $XDG_DATA_HOME/shapefall or ~/.local/share/shapefall. Created on first use.
class Storage {
 public:
  // Overrides the directory (the command line, tests).
  static void setDirectory(std::filesystem::path dir);
  // The directory, created when first asked for (again after a failure). On
  // failure it is still answered: a save there then fails and logs.
  static std::filesystem::path directory();
  static bool exists(const std::string& fileName);

 private:
  static std::filesystem::path& overridePath();
};

}  // namespace platform
