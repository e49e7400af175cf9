#include "app/TempDirectory.hpp"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/storage/FileStore.hpp"

namespace app {
namespace {

constexpr std::string_view kPrefix = "shapefall-replay-";

std::filesystem::path base() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : dir;
}

// The process id in "shapefall-replay-<pid>-XXXXXX", or 0.
pid_t ownerOf(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return 0;
  name.remove_prefix(kPrefix.size());
  long pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (ec != std::errc() || end == name.data() || end == name.data() + name.size() || *end != '-' ||
      pid <= 0)
    return 0;
  return static_cast<pid_t>(pid);
}

}  // namespace

TempDirectory::TempDirectory() {
  if (platform::FileStore::inMemory()) {
    // Files live in memory: a name of its own is all a folder needs there.
    static std::atomic<unsigned> next{0};
    path_ = std::filesystem::path("/tmp") / (std::string(kPrefix) + std::to_string(::getpid()) +
                                             "-memory-" + std::to_string(++next));
    inMemory_ = true;
    return;
  }
  std::string pattern =
      (base() / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
  // mkdtemp makes the directory private (0700) and never reuses one.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDirectory::~TempDirectory() {
  if (path_.empty() || inMemory_) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

int TempDirectory::removeStale() {
  if (platform::FileStore::inMemory()) return 0;
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  for (const auto& entry : std::filesystem::directory_iterator(base(), ec)) {
    const pid_t pid = ownerOf(entry.path().filename().native());
    if (pid == 0 || pid == ::getpid()) continue;
    // A directory of our own (not a link), whose process no longer runs; a
    // process of another user answers EPERM and is left alone, as are its
    // folders.
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
      continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    stale.push_back(entry.path());
  }
  int removed = 0;
  for (const auto& dir : stale) {
    std::filesystem::remove_all(dir, ec);
    removed += !ec;
  }
  return removed;
}

}  // namespace app
