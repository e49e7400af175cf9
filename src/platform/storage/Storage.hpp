#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The application's private storage directory: --data-dir when given, else
// $XDG_DATA_HOME/<folder> or ~/.local/share/<folder>, where the application
// names the folder. Created on first use.
//
// The answer is kept between calls and worked out again when an input
// changes (the override, the folder name, the two variables), so a caller
// that asks every frame allocates nothing. Main thread only.
class Storage {
 public:
  // The application's folder under the user's data directory; set once at
  // start-up, before the directory is first asked for.
  static void setFolderName(std::string name);
  // Overrides the directory (the command line, tests).
  static void setDirectory(std::filesystem::path dir);
  // The directory, created when first asked for (again after a failure). On
  // failure it is still answered: a save there then fails and logs.
  static std::filesystem::path directory() { return currentDirectory(); }
  // The same without a copy; valid until the next call into Storage.
  static const std::filesystem::path& currentDirectory();
  // The path of fileName in the directory; the last one asked for is kept,
  // so asking for the same file every frame allocates nothing. Valid until
  // the next call into Storage.
  static const std::filesystem::path& file(std::string_view fileName);
  static bool exists(const std::string& fileName);

  // Why what is written here does not outlast the process (the browser's
  // storage unavailable or full); empty while it does, and always without a
  // probe. The backend sets the probe once at start-up; it is asked on every
  // save, so it must be cheap.
  // Whether the folder lives in a browser's storage, where the player can
  // open none of its files (words that name a file are no use there). Set
  // once by the backend.
  static void setInBrowser(bool inBrowser);
  static bool inBrowser();

  using PersistenceProbe = std::string (*)();
  static void setPersistenceProbe(PersistenceProbe probe);
  static std::string persistenceProblem();

 private:
  static std::filesystem::path& overridePath();
  static std::string& folderName();
};

}  // namespace platform
