#include "platform/storage/FileStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/storage/UniqueFd.hpp"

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
};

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

bool sameFile(const Written& w, const struct stat& st) {
  return w.dev == st.st_dev && w.ino == st.st_ino && w.size == st.st_size &&
         w.mtime.tv_sec == st.st_mtim.tv_sec && w.mtime.tv_nsec == st.st_mtim.tv_nsec;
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
  UniqueFd dir(openDirectoryOf(path));
  if (!dir.valid() || ::fsync(dir.get()) != 0) return failure("cannot sync the directory of", path);
  return {};
}

// Writes a fresh temporary file beside target with the bytes produced by
// fill, then renames it over target. Fills st with the new file's identity.
template <typename Fill>
std::string writeAndRename(const std::string& target, Durability durability, struct stat& st,
                           Fill&& fill) {
  const std::string tmp = target + ".tmp";
  UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid()) return failure("cannot create", tmp);
  std::string error = fill(fd.get(), tmp);
  if (error.empty() && durability == Durability::Durable && ::fsync(fd.get()) != 0)
    error = failure("cannot sync", tmp);
  if (error.empty() && ::fstat(fd.get(), &st) != 0) error = failure("cannot stat", tmp);
  if (fd.close() != 0 && error.empty()) error = failure("cannot close", tmp);
  if (error.empty() && ::rename(tmp.c_str(), target.c_str()) != 0)
    error = failure("cannot rename over", target);
  if (!error.empty()) {
    ::unlink(tmp.c_str());
    return error;
  }
  if (durability == Durability::Durable) {
    // The rename is only durable once the directory is.
    UniqueFd dir(openDirectoryOf(target));
    if (!dir.valid() || ::fsync(dir.get()) != 0)
      return failure("replaced, but cannot sync the directory of", target);
  }
  return {};
}

}  // namespace

FileStore::ReadResult FileStore::read(const std::filesystem::path& path, std::size_t maxBytes) {
  ReadResult r;
  const std::string p = path.string();
  UniqueFd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    // ENOTDIR: the directory itself is missing (a file stands in its way).
    if (errno == ENOENT || errno == ENOTDIR) {
      r.status = ReadStatus::Missing;
      return r;
    }
    r.error = failure("cannot open", p);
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
  std::uint8_t buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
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
  Written* last = findMemo(target);
  if (last && last->valid &&
      std::equal(bytes.begin(), bytes.end(), last->bytes.begin(), last->bytes.end())) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && sameFile(*last, st)) {
      if (durability == Durability::Durable && !last->synced) {
        r.error = syncFileAndDirectory(target);
        if (!r.error.empty()) return r;
        last->synced = true;
      }
      r.status = WriteStatus::Unchanged;
      return r;
    }
  }

  struct stat st {};
  r.error = writeAndRename(target, durability, st, [&](int fd, const std::string& tmp) {
    return writeAll(fd, bytes.data(), bytes.size()) ? std::string() : failure("cannot write", tmp);
  });
  if (!last) {
    last = &memo().emplace_back();
    last->path = target;
  }
  if (!r.error.empty()) {
    // Whatever is there now is not known to be what we wrote.
    last->valid = false;
    last->bytes.clear();
    r.repeated = r.error == last->lastError;
    last->lastError = r.error;
    return r;
  }
  last->valid = true;
  last->lastError.clear();
  last->bytes.assign(bytes.begin(), bytes.end());
  last->dev = st.st_dev;
  last->ino = st.st_ino;
  last->size = st.st_size;
  last->mtime = st.st_mtim;
  last->synced = durability == Durability::Durable;
  r.status = WriteStatus::Written;
  return r;
}

FileStore::WriteResult FileStore::copy(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
  WriteResult r;
  const std::string source = from.string();
  const std::string target = to.string();
  UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) {
    r.error = failure("cannot open", source);
    return r;
  }
  struct stat st {};
  r.error = writeAndRename(target, Durability::Durable, st, [&](int fd, const std::string& tmp) {
    std::uint8_t buffer[65536];
    for (;;) {
      const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        return failure("cannot read", source);
      }
      if (n == 0) return std::string();
      if (!writeAll(fd, buffer, static_cast<std::size_t>(n))) return failure("cannot write", tmp);
    }
  });
  if (!r.error.empty()) return r;
  // A copy target is not a file whose unchanged saves we skip.
  if (Written* w = findMemo(target)) w->valid = false;
  r.status = WriteStatus::Written;
  return r;
}

std::string FileStore::flush() {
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
