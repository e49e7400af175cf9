#include "platform/storage/FileStore.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/storage/UniqueFd.hpp"
#include "platform/storage/WriterLock.hpp"

namespace platform {
namespace {

// What this process last wrote to a path, so an unchanged save can be
// skipped and a Fast one synced later.
struct Written {
  std::string path;
  std::vector<std::uint8_t> bytes;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool synced = false;
  bool valid = false;     // bytes and identity are what is on disk
  std::string lastError;  // of the last failed replace, until one succeeds
  // A keep is pending: what is on disk must move aside before a replace.
  bool keepPending = false;
  std::string keepTag;
  std::string keepError;  // why the last move failed
};

// Guards the memo: the main thread and a save writer thread may both call.
std::mutex& memoMutex() {
  static auto* m = new std::mutex();
  return *m;
}

std::vector<Written>& memo() {
  // Never destroyed: a Player may flush while statics are torn down.
  static auto* m = new std::vector<Written>();
  return *m;
}

Written* findMemo(const std::string& path) {
  for (Written& w : memo())
    if (w.path == path) return &w;
  return nullptr;
}

Written& memoFor(const std::string& path) {
  if (Written* w = findMemo(path)) return *w;
  Written& w = memo().emplace_back();
  w.path = path;
  return w;
}

bool sameFile(const Written& w, const struct stat& st) {
  return w.dev == st.st_dev && w.ino == st.st_ino && w.size == st.st_size &&
         w.mtime.tv_sec == st.st_mtim.tv_sec && w.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

std::atomic<FileStore::StepObserver>& stepObserver() {
  static std::atomic<FileStore::StepObserver> observer{nullptr};
  return observer;
}

void told(FileStore::Step step, const std::string& path) {
  if (FileStore::StepObserver observe = stepObserver().load()) observe(step, path);
}

std::atomic<bool>& memoryOnly() {
  static std::atomic<bool> on{false};
  return on;
}

std::string failure(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int openDirectoryOf(const std::string& path) {
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  return ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Syncs the file at path and its directory entry.
std::string syncFileAndDirectory(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return failure("cannot open", path);
  if (::fsync(fd.get()) != 0) return failure("cannot sync", path);
  told(FileStore::Step::SyncFile, path);
  UniqueFd dir(openDirectoryOf(path));
  if (!dir.valid() || ::fsync(dir.get()) != 0) return failure("cannot sync the directory of", path);
  told(FileStore::Step::SyncDirectory, path);
  return {};
}

bool syncsBeforeRename(Durability durability) {
#ifdef __EMSCRIPTEN__
  return durability == Durability::Durable;
#else
  (void)durability;
  return true;
#endif
}

// A name for a temporary file beside target that no other process and no
// other call of this one uses.
std::string temporaryName(const std::string& target) {
  static std::atomic<unsigned long> counter{0};
  return target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

int createExclusive(const std::string& tmp) {
  return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
}

// Writes a fresh temporary file beside target with the bytes, then renames
// it over target. Fills st with the new file's identity.
std::string writeAndRename(const std::string& target, Durability durability, struct stat& st,
                           std::span<const std::uint8_t> bytes) {
  const std::string tmp = temporaryName(target);
  UniqueFd fd(createExclusive(tmp));
  if (!fd.valid() && errno == ENOENT) {
    // The directory vanished (the player cleared the data): make it again,
    // and its writer lock with it, before anything is written there.
    const std::filesystem::path dir = std::filesystem::path(target).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const WriterLock::Result lock = WriterLock::retakeIn(dir);
    if (lock.status == WriterLock::Status::HeldElsewhere)
      return "cannot write " + target + ": " + lock.error;
    fd = UniqueFd(createExclusive(tmp));
  }
  // Errors name the target, not the temporary file: a failure repeated with
  // a new temporary name is still the same failure.
  if (!fd.valid()) return failure("cannot create a temporary file for", target);
  std::string error;
  if (!writeAll(fd.get(), bytes.data(), bytes.size()))
    error = failure("cannot write the temporary file for", target);
  // The data reaches the disk before the rename does, for Fast too: a file
  // system without ext4's rename safeguard could otherwise leave an empty
  // file after a power cut. Where the file system is memory written back as
  // a whole (the browser's), that write-back is the sync; a sync per file
  // would only start it early.
  if (error.empty() && syncsBeforeRename(durability)) {
    if (::fsync(fd.get()) != 0)
      error = failure("cannot sync the temporary file for", target);
    else
      told(FileStore::Step::SyncFile, target);
  }
  if (error.empty() && ::fstat(fd.get(), &st) != 0)
    error = failure("cannot stat the temporary file for", target);
  if (fd.close() != 0 && error.empty())
    error = failure("cannot close the temporary file for", target);
  if (error.empty() && ::rename(tmp.c_str(), target.c_str()) != 0)
    error = failure("cannot rename over", target);
  if (!error.empty()) {
    ::unlink(tmp.c_str());
    return error;
  }
  told(FileStore::Step::Rename, target);
  if (durability == Durability::Durable) {
    // The rename is only durable once the directory is.
    UniqueFd dir(openDirectoryOf(target));
    if (!dir.valid() || ::fsync(dir.get()) != 0)
      return failure("replaced, but cannot sync the directory of", target);
    told(FileStore::Step::SyncDirectory, target);
  }
  return {};
}

// Renames from to to unless to exists (as anything at all). EEXIST when it does.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
#ifdef __EMSCRIPTEN__
  // The browser's in-memory file system has no hard links, and nothing else
  // runs between these two calls there: a test, then a plain rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
#endif
  // A file system without it: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

// Moves w's file aside under a fresh name; clears the pending keep on success.
FileStore::KeepResult moveAside(Written& w) {
  FileStore::KeepResult r;
  struct stat st {};
  if (::lstat(w.path.c_str(), &st) != 0 && errno == ENOENT) {
    // Gone already (the player removed it): nothing left to keep.
    w.keepPending = false;
    r.kept = true;
    return r;
  }
  const std::string base = w.path + "." + w.keepTag;
  for (int n = 1; n < 100; ++n) {
    const std::string to = n == 1 ? base : base + "-" + std::to_string(n);
    if (renameNoReplace(w.path, to) == 0) {
      w.keepPending = false;
      w.keepError.clear();
      w.valid = false;
      r.kept = true;
      r.where = to;
      UniqueFd dir(openDirectoryOf(w.path));
      if (dir.valid()) ::fsync(dir.get());
      return r;
    }
    if (errno != EEXIST) break;
  }
  r.error = failure("cannot move aside", w.path);
  w.keepError = r.error;
  return r;
}

}  // namespace

void FileStore::keepInMemory() { memoryOnly() = true; }

bool FileStore::inMemory() { return memoryOnly(); }

void FileStore::observeSteps(StepObserver observer) { stepObserver() = observer; }

FileStore::ReadResult FileStore::read(const std::filesystem::path& path, std::size_t maxBytes,
                                      Links links) {
  ReadResult r;
  const std::string p = path.string();
  if (inMemory()) {
    std::lock_guard<std::mutex> lock(memoMutex());
    const Written* w = findMemo(p);
    if (!w || !w->valid) {
      r.status = ReadStatus::Missing;
    } else if (w->bytes.size() > maxBytes) {
      r.error = p + " is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
      r.bytes = w->bytes;
      r.status = ReadStatus::Ok;
    }
    return r;
  }
  // Without blocking: a FIFO in the file's place would wait for a writer.
  const int follow = links == Links::Follow ? 0 : O_NOFOLLOW;
  UniqueFd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | follow));
  if (!fd.valid()) {
    // ENOTDIR: the directory itself is missing (a file stands in its way).
    if (errno == ENOENT || errno == ENOTDIR) {
      r.status = ReadStatus::Missing;
      return r;
    }
    r.error = errno == ELOOP ? p + " is a symbolic link" : failure("cannot open", p);
    return r;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    r.error = failure("cannot stat", p);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.error = p + " is not a regular file";
    return r;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    r.error = p + " is larger than " + std::to_string(maxBytes) + " bytes";
    return r;
  }
  // Read to the end rather than trusting the size: the file may change.
  r.bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      r.error = failure("cannot read", p);
      r.bytes.clear();
      return r;
    }
    if (n == 0) break;
    if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      r.error = p + " is larger than " + std::to_string(maxBytes) + " bytes";
      r.bytes.clear();
      return r;
    }
    r.bytes.insert(r.bytes.end(), buffer, buffer + n);
  }
  r.status = ReadStatus::Ok;
  return r;
}

FileStore::WriteResult FileStore::replace(const std::filesystem::path& path,
                                          std::span<const std::uint8_t> bytes,
                                          Durability durability) {
  WriteResult r;
  const std::string target = path.string();
  std::lock_guard<std::mutex> lock(memoMutex());
  Written& last = memoFor(target);
  if (inMemory()) {
    const bool same =
        last.valid && std::equal(bytes.begin(), bytes.end(), last.bytes.begin(), last.bytes.end());
    last.bytes.assign(bytes.begin(), bytes.end());
    last.valid = last.synced = true;
    r.status = same ? WriteStatus::Unchanged : WriteStatus::Written;
    return r;
  }
  if (last.keepPending) {
    if (durability == Durability::Fast && !last.keepError.empty()) {
      r.error = "kept unchanged until it can be moved aside: " + last.keepError;
      r.repeated = r.error == last.lastError;
      last.lastError = r.error;
      return r;
    }
    KeepResult k = moveAside(last);
    if (!k.kept) {
      r.error = "kept unchanged until it can be moved aside: " + k.error;
      r.repeated = r.error == last.lastError;
      last.lastError = r.error;
      return r;
    }
    r.kept = std::move(k.where);
  }
  if (last.valid && std::equal(bytes.begin(), bytes.end(), last.bytes.begin(), last.bytes.end())) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && sameFile(last, st)) {
      if (durability == Durability::Durable && !last.synced) {
        r.error = syncFileAndDirectory(target);
        if (!r.error.empty()) return r;
        last.synced = true;
      }
      r.status = WriteStatus::Unchanged;
      return r;
    }
  }

  struct stat st {};
  r.error = writeAndRename(target, durability, st, bytes);
  if (!r.error.empty()) {
    // Whatever is there now is not known to be what we wrote.
    last.valid = false;
    last.bytes.clear();
    r.repeated = r.error == last.lastError;
    last.lastError = r.error;
    return r;
  }
  last.valid = true;
  last.lastError.clear();
  last.bytes.assign(bytes.begin(), bytes.end());
  last.dev = st.st_dev;
  last.ino = st.st_ino;
  last.size = st.st_size;
  last.mtime = st.st_mtim;
  last.synced = durability == Durability::Durable;
  r.status = WriteStatus::Written;
  return r;
}

FileStore::KeepResult FileStore::keep(const std::filesystem::path& path, std::string_view tag) {
  std::lock_guard<std::mutex> lock(memoMutex());
  Written& w = memoFor(path.string());
  if (inMemory()) {
    // Nothing is kept of a damaged file that lived only in memory.
    const bool was = w.valid;
    w.valid = false;
    w.bytes.clear();
    return {true,
            was ? std::filesystem::path(w.path + "." + std::string(tag)) : std::filesystem::path(),
            {}};
  }
  w.keepPending = true;
  w.keepTag = std::string(tag);
  return moveAside(w);
}

std::string FileStore::remove(const std::filesystem::path& path, Durability durability) {
  const std::string target = path.string();
  std::lock_guard<std::mutex> lock(memoMutex());
  // Nothing is remembered of a removed file but a keep still pending.
  std::erase_if(memo(), [&](const Written& w) { return w.path == target && !w.keepPending; });
  if (Written* w = findMemo(target)) {
    w->valid = false;
    w->bytes.clear();
  }
  if (inMemory()) return {};
  if (::unlink(target.c_str()) != 0) {
    if (errno == ENOENT) return {};
    return failure("cannot remove", target);
  }
  told(Step::Remove, target);
  if (durability == Durability::Durable) {
    UniqueFd dir(openDirectoryOf(target));
    if (!dir.valid() || ::fsync(dir.get()) != 0)
      return failure("removed, but cannot sync the directory of", target);
    told(Step::SyncDirectory, target);
  }
  return {};
}

bool FileStore::keepPending(const std::filesystem::path& path, std::string* error) {
  std::lock_guard<std::mutex> lock(memoMutex());
  const Written* w = findMemo(path.string());
  if (!w || !w->keepPending) return false;
  if (error) *error = w->keepError;
  return true;
}

std::string FileStore::failureIn(const std::filesystem::path& dir) {
  const std::string& d = dir.native();
  std::lock_guard<std::mutex> lock(memoMutex());
  for (const Written& w : memo()) {
    // Directly in dir: the path is "<dir>/<name>" with no further separator.
    const bool inDir = w.path.size() > d.size() + 1 && w.path.compare(0, d.size(), d) == 0 &&
                       w.path[d.size()] == '/' &&
                       w.path.find('/', d.size() + 1) == std::string::npos;
    if (!inDir) continue;
    if (!w.lastError.empty()) return w.lastError;
    if (w.keepPending && !w.keepError.empty())
      return "kept unchanged until it can be moved aside: " + w.keepError;
  }
  return {};
}

void FileStore::removeStaleTemporaries(const std::filesystem::path& path) {
  if (inMemory()) return;
  const std::string prefix = path.filename().string() + ".tmp-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0 && entry.is_regular_file(ec))
      std::filesystem::remove(entry.path(), ec);
  }
}

std::string FileStore::flush() {
  if (inMemory()) return {};
  std::lock_guard<std::mutex> lock(memoMutex());
  std::string first;
  for (Written& w : memo()) {
    if (w.synced || !w.valid) continue;
    struct stat st {};
    // Replaced or removed by someone else since: nothing of ours to sync.
    if (::stat(w.path.c_str(), &st) != 0 || !sameFile(w, st)) {
      w.synced = true;
      continue;
    }
    std::string error = syncFileAndDirectory(w.path);
    if (error.empty())
      w.synced = true;
    else if (first.empty())
      first = std::move(error);
  }
  return first;
}

}  // namespace platform
