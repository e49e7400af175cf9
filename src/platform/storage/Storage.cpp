#include "platform/storage/Storage.hpp"

#include <cassert>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/storage/FileStore.hpp"

namespace platform {
namespace {

// What the directory was worked out from, and the answer.
struct Resolved {
  bool valid = false;    // cleared by the setters
  bool fromCwd = false;  // neither variable set: the working directory may move, never kept
  std::optional<std::string> xdg;   // $XDG_DATA_HOME as read then
  std::optional<std::string> home;  // $HOME as read then
  std::filesystem::path dir;
  bool made = false;         // created (or there) since it was worked out
  unsigned long change = 0;  // counts the times dir was worked out to something else
};

// The last file path asked for.
struct CachedFile {
  unsigned long change = ~0UL;  // Resolved::change it was built for
  std::string name;
  std::filesystem::path path;
};

Resolved& resolved() {
  static Resolved r;
  return r;
}

bool& browser() {
  static bool b = false;
  return b;
}

Storage::PersistenceProbe& probe() {
  static Storage::PersistenceProbe p = nullptr;
  return p;
}

CachedFile& cachedFile() {
  static CachedFile f;
  return f;
}

bool sameVariable(const std::optional<std::string>& kept, const char* now) {
  return kept ? now && *kept == now : now == nullptr;
}

std::optional<std::string> variable(const char* value) {
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::filesystem::path& Storage::overridePath() {
  static std::filesystem::path p;
  return p;
}

std::string& Storage::folderName() {
  static std::string name;
  return name;
}

void Storage::setFolderName(std::string name) {
  folderName() = std::move(name);
  resolved().valid = false;
  resolved().made = false;
}

void Storage::setDirectory(std::filesystem::path dir) {
  overridePath() = std::move(dir);
  resolved().valid = false;
  resolved().made = false;
}

const std::filesystem::path& Storage::currentDirectory() {
  Resolved& r = resolved();
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const bool same =
      r.valid && !r.fromCwd &&
      (!overridePath().empty() || (sameVariable(r.xdg, xdg) && sameVariable(r.home, home)));
  if (!same) {
    std::filesystem::path dir = overridePath();
    r.fromCwd = false;
    if (dir.empty()) {
      const std::string& name = folderName();
      assert(!name.empty() && "Storage::directory: no folder name set at start-up");
      if (xdg && *xdg) {
        dir = std::filesystem::path(xdg) / name;
      } else if (home && *home) {
        dir = std::filesystem::path(home) / ".local" / "share" / name;
      } else {
        dir = std::filesystem::current_path() / (name + "-data");
        r.fromCwd = true;
      }
    }
    r.xdg = variable(xdg);
    r.home = variable(home);
    if (!r.valid || dir != r.dir) {
      r.dir = std::move(dir);
      r.made = false;
      ++r.change;
    }
    r.valid = true;
  }
  // Made once per directory, not on every call: saves ask for it every frame.
  if (!r.made && FileStore::inMemory()) r.made = true;
  if (!r.made) {
    std::error_code ec;
    std::filesystem::create_directories(r.dir, ec);
    r.made = !ec;
  }
  return r.dir;
}

const std::filesystem::path& Storage::file(std::string_view fileName) {
  const std::filesystem::path& dir = currentDirectory();
  CachedFile& f = cachedFile();
  const unsigned long change = resolved().change;
  if (f.change != change || f.name != fileName) {
    f.name.assign(fileName);
    f.path = dir / f.name;
    f.change = change;
  }
  return f.path;
}

bool Storage::exists(const std::string& fileName) {
  if (FileStore::inMemory())
    return FileStore::read(currentDirectory() / fileName, SIZE_MAX).status ==
           FileStore::ReadStatus::Ok;
  std::error_code ec;
  return std::filesystem::exists(currentDirectory() / fileName, ec);
}

void Storage::setInBrowser(bool inBrowser) { browser() = inBrowser; }
bool Storage::inBrowser() { return browser(); }

void Storage::setPersistenceProbe(PersistenceProbe p) { probe() = p; }

std::string Storage::persistenceProblem() { return probe() ? probe()() : std::string(); }

}  // namespace platform
