#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The application's private storage directory: --data-dir when given, else
// $XDG_DATA_HOME/<folder> or ~/.local/share/<folder>, where the application
// names the folder. Created on first use.
class Storage {
 public:
  // The application's folder under the user's data directory; set once at
  // start-up, before the directory is first asked for.
  static void setFolderName(std::string name);
  // Overrides the directory (the command line, tests).
  static void setDirectory(std::filesystem::path dir);
  // The directory, created when first asked for (again after a failure). On
  // failure it is still answered: a save there then fails and logs.
  static std::filesystem::path directory();
  static bool exists(const std::string& fileName);

 private:
  static std::filesystem::path& overridePath();
  static std::string& folderName();
};

}  // namespace platform
