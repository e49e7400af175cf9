#include "platform/storage/Storage.hpp"

#include <cassert>
#include <cstdlib>
#include <system_error>

namespace platform {

std::filesystem::path& Storage::overridePath() {
  static std::filesystem::path p;
  return p;
}

std::string& Storage::folderName() {
  static std::string name;
  return name;
}

void Storage::setFolderName(std::string name) { folderName() = std::move(name); }

void Storage::setDirectory(std::filesystem::path dir) { overridePath() = std::move(dir); }

std::filesystem::path Storage::directory() {
  std::filesystem::path dir = overridePath();
  if (dir.empty()) {
    const std::string& name = folderName();
    assert(!name.empty() && "Storage::directory: no folder name set at start-up");
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
      dir = std::filesystem::path(xdg) / name;
    else if (const char* home = std::getenv("HOME"); home && *home)
      dir = std::filesystem::path(home) / ".local" / "share" / name;
    else
      dir = std::filesystem::current_path() / (name + "-data");
  }
  // Made once per directory, not on every call: saves ask for it every frame.
  static std::filesystem::path made;
  if (dir != made) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec) made = dir;
  }
  return dir;
}

bool Storage::exists(const std::string& fileName) {
  std::error_code ec;
  return std::filesystem::exists(directory() / fileName, ec);
}

}  // namespace platform
